/*
 * Turns one command line into one exit code. Both public entry points meet in Run, which parses
 * the arguments, builds the session that carries the streams, options and connector, settles the
 * password and the database file, and then picks the command by its name and operand count. Usage
 * errors from parsing, help and a password that cannot be converted return before the database is
 * set.
 */
#include "cards_tool.h"

#include "base/utf8.h"
#include "build_settings.h"
#include "command_line.h"
#include "jet/sql/driver_connect.h"
#include "tool_commands.h"

namespace cardtool {
namespace {

constexpr std::string_view kDefaultDatabase = "orbelsoft1.mdb";

int Run(const std::vector<std::string>& raw, std::ostream& out, std::ostream& err,
        store::DatabaseConnection::Connector connector) {
    Arguments args;
    std::string usage_problem;
    const bool parsed = ParseArguments(raw, args, usage_problem);
    // Built before the parse result is looked at, because the usage error is reported through the
    // session. args is moved from here, so later code reads session.args().
    ToolSession session(out, err, std::move(args), std::move(connector));
    if (!parsed) return session.usage(usage_problem);
    if (session.args().flag("--help")) {
        out << kUsage;
        return kExitOk;
    }
    const std::vector<std::string>& positional = session.args().positional;
    if (positional.empty()) return session.usage("no command");
    const std::string command = positional.front();
    // The command word is not an operand: "query acct A1 B2 C3" has five positionals and four
    // operands.
    const std::size_t operands = positional.size() - 1;
    std::string password = build_settings::kDatabasePassword;
    if (auto given = session.args().value("--password")) {
        // The option arrives as UTF-8 but the password is used in code page 936; a character
        // without a form there ends the run.
        auto cp = base::utf8::ToCp936(*given);
        if (!cp.ok()) return session.problem("--password: " + cp.status().message());
        password = cp.value();
    }
    session.setDatabase(session.args().value("--db").value_or(std::string(kDefaultDatabase)), std::move(password));
    if (command == "list" && operands == 0) return ListCards(session);
    if (command == "show" && operands == 1) return ShowCard(session);
    if (command == "query" && operands == 4) return QueryCard(session);
    if (command == "add" && operands == 0) return AddCard(session);
    if (command == "export" && operands == 1) return ExportFile(session);
    if (command == "import" && operands == 1) return ImportFile(session);
    if (command == "salvage" && operands == 2) return SalvageCards(session);
    // A known name gets this far only with the wrong operand count, so "show" alone is told about
    // its arguments and "frobnicate" that it is unknown.
    if (command == "list" || command == "show" || command == "query" || command == "add" || command == "export" ||
        command == "import" || command == "salvage") {
        return session.usage("wrong number of arguments for " + command);
    }
    return session.usage("unknown command " + command);
}

}  // namespace

int RunCardsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Run(args, out, err, [](std::string_view text) { return jet::DriverConnect(text); });
}

int RunCardsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 store::DatabaseConnection::Connector connector) {
    return Run(args, out, err, std::move(connector));
}

}  // namespace cardtool
