#include "cards_tool.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "base/codepage936.h"
#include "base/split_text.h"
#include "base/utf8.h"
#include "build_settings.h"
#include "card_transfer.h"
#include "cards/card_schema.h"
#include "jet/sql/driver_connect.h"
#include "jet/table/open_database.h"
#include "jet/tools/template_builder.h"
#include "lookup/card_grid.h"
#include "lookup/letter_orientation.h"
#include "store/card_store.h"
#include "ui/editor/card_checks.h"

namespace cardtool {
namespace {

constexpr std::string_view kDefaultDatabase = "orbelsoft1.mdb";
// The card editor's start value of the letter box.
constexpr std::string_view kDefaultLetters = "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z";
// The program's own texts (code page 936).
constexpr std::string_view kCardAdded = "密保卡添加成功。";
constexpr std::string_view kCardNotAdded = "密保卡添加失败。";
constexpr std::string_view kEmptyType = "不能创建空类型！";
constexpr std::string_view kTypeCreated = "新建类型完毕！";
constexpr std::string_view kTypeNotCreated = "新建类型失败！";

constexpr std::string_view kUsage =
    "usage: tessaro-cards [--db FILE] [--password PW] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  list                      ID, type and account of every card, tab-separated, in store order\n"
    "  show ACCOUNT              one card in full, serial and grid unscrambled\n"
    "  query ACCOUNT C1 C2 C3    answer three coordinates such as A1 B2 C3: the three values,\n"
    "                            one per line; or the query's message and exit code 1\n"
    "  add --type T --account A --serial S (--grid ROWS | --grid-file FILE)\n"
    "      [--letters L] [--orientation across|down] [--create-type]\n"
    "                            one card, checked as the card editor checks it; --grid rows\n"
    "                            are separated by ';', a grid file has one row per line\n"
    "  export FILE.csv [--force] all types and cards as UTF-8 CSV (--force replaces FILE)\n"
    "  import FILE.csv           types and cards from such a file, all or nothing: nothing is\n"
    "                            written when any record is bad or refused; stored types\n"
    "                            and accounts are skipped\n"
    "\n"
    "The database is orbelsoft1.mdb in the current folder unless --db names another;\n"
    "add and import create it when it is missing. list, show, query and export also\n"
    "work while Tessaro has it open; add and import then refuse and write nothing.\n"
    "CSV columns:\n"
    "  kind,type,account,serial,orientation,letters,grid\n"
    "kind is type (only the type column is used) or card; orientation is across, down\n"
    "or the stored text; the grid's rows are separated by CRLF inside a quoted field.\n"
    "Exit codes: 0 success, 1 a reported problem, 2 wrong usage.\n";

// Options that take a value, and flags.
const std::set<std::string, std::less<>> kValueOptions = {"--db",     "--password",    "--type",  "--account", "--serial",
                                                          "--grid",   "--grid-file",   "--letters", "--orientation"};
const std::set<std::string, std::less<>> kFlagOptions = {"--create-type", "--force", "--help"};

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> flags;

    std::optional<std::string> value(std::string_view name) const {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool flag(std::string_view name) const { return flags.contains(name); }
};

// A message for the terminal: the text is code page 936.
std::string Utf8(std::string_view cp936) { return base::utf8::FromCp936(cp936); }

class Tool {
public:
    Tool(std::ostream& out, std::ostream& err, store::DatabaseConnection::Connector connector)
        : out_(out), err_(err), store_(std::move(connector)) {}

    int run(const std::vector<std::string>& raw) {
        std::string usage_problem;
        if (!parse(raw, usage_problem)) return usage(usage_problem);
        if (args_.flag("--help")) {
            out_ << kUsage;
            return kExitOk;
        }
        if (args_.positional.empty()) return usage("no command");
        const std::string command = args_.positional.front();
        const std::size_t operands = args_.positional.size() - 1;
        db_path_ = args_.value("--db").value_or(std::string(kDefaultDatabase));
        if (auto password = args_.value("--password")) {
            auto cp = base::utf8::ToCp936(*password);
            if (!cp.ok()) return problem("--password: " + cp.status().message());
            password_ = cp.value();
        } else {
            password_ = build_settings::kDatabasePassword;
        }
        if (command == "list" && operands == 0) return list();
        if (command == "show" && operands == 1) return show();
        if (command == "query" && operands == 4) return query();
        if (command == "add" && operands == 0) return add();
        if (command == "export" && operands == 1) return exportFile();
        if (command == "import" && operands == 1) return importFile();
        if (command == "list" || command == "show" || command == "query" || command == "add" || command == "export" ||
            command == "import") {
            return usage("wrong number of arguments for " + command);
        }
        return usage("unknown command " + command);
    }

private:
    bool parse(const std::vector<std::string>& raw, std::string& problem_text) {
        bool options_done = false;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const std::string& arg = raw[i];
            if (options_done || !arg.starts_with("--")) {
                args_.positional.push_back(arg);
                continue;
            }
            if (arg == "--") {
                options_done = true;
                continue;
            }
            std::string name = arg;
            std::optional<std::string> inline_value;
            if (auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                inline_value = arg.substr(eq + 1);
            }
            if (kFlagOptions.contains(name) && !inline_value) {
                args_.flags.insert(name);
            } else if (kValueOptions.contains(name)) {
                if (!inline_value) {
                    if (i + 1 >= raw.size()) {
                        problem_text = name + " needs a value";
                        return false;
                    }
                    inline_value = raw[++i];
                }
                args_.values[name] = *inline_value;
            } else {
                problem_text = "unknown option " + arg;
                return false;
            }
        }
        return true;
    }

    int usage(const std::string& what) {
        err_ << "tessaro-cards: " << what << "\n" << kUsage;
        return kExitUsage;
    }

    // `message` is UTF-8 or plain ASCII.
    int problem(const std::string& message) {
        err_ << "tessaro-cards: " << message << "\n";
        return kExitProblem;
    }

    int problemCp936(std::string_view message) { return problem(Utf8(message)); }

    // A UTF-8 argument as the program's text.
    std::optional<std::string> cp936(std::string_view what, const std::string& utf8) {
        auto text = base::utf8::ToCp936(utf8);
        if (!text.ok()) {
            problem(std::string(what) + ": " + text.status().message());
            return std::nullopt;
        }
        return text.value();
    }

    std::filesystem::path fsPath(const std::string& utf8) const {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }

    // The engine takes UTF-8 paths on every system.
    std::optional<std::string> enginePath() { return db_path_; }

    bool databaseExists() const {
        std::error_code error;
        return std::filesystem::exists(fsPath(db_path_), error);
    }

    // Opens the existing database; false after reporting why not. Readers open beside
    // the program; a writer is turned away while the program has the file open.
    bool openDatabase(store::AccessMode mode) {
        if (!databaseExists()) {
            problem("no card database at " + db_path_);
            return false;
        }
        auto path = enginePath();
        if (!path) return false;
        const base::Status opened = store_.open(*path, password_, mode);
        if (opened.code() == base::StatusCode::Busy) {
            problem("the card database is in use by another program: " + opened.message());
            return false;
        }
        if (!opened.ok()) {
            problem("cannot open the card database " + db_path_ + ": " + opened.message());
            return false;
        }
        for (const auto& note : store_.openNotes()) err_ << "tessaro-cards: " << note.text << "\n";
        return true;
    }

    // A read that failed: never taken for "no cards".
    int readProblem(const base::Status& reason) {
        return problem("cannot read the card database " + db_path_ + ": " + reason.message());
    }

    // A program text (code page 936) and the reason the database gave.
    int problemWithReason(std::string_view text, const base::Status& reason) {
        return problem(Utf8(text) + " " + reason.message());
    }

    // Writes an empty card database where there is none, then opens it.
    bool createDatabase() {
        auto path = enginePath();
        if (!path) return false;
        auto bytes = jet::BuildTemplate(base::cp936::ToUtf16(password_), cards::CardSchema());
        if (!bytes.ok()) {
            problem("cannot create " + db_path_ + ": " + bytes.status().message());
            return false;
        }
        // Under the writer's lock, dropping any journal a file that was there left.
        const base::Status written = jet::WriteNewDatabase(jet::DiskFileSystem(), *path, bytes.value());
        if (!written.ok()) {
            problem("cannot create " + db_path_ + ": " + written.message());
            return false;
        }
        out_ << "created the card database " << db_path_ << "\n";
        return openDatabase(store::AccessMode::ReadWrite);
    }

    // The first card stored under the account, as the query panel takes it.
    std::optional<cards::SecurityCard> findCard(const std::string& account_utf8) {
        auto account = cp936("account", account_utf8);
        if (!account) return std::nullopt;
        auto found = store_.findCardsByAccount(*account);
        if (!found.ok()) {
            readProblem(found.status());
            return std::nullopt;
        }
        if (found->empty()) {
            problem("no card with the account " + account_utf8);
            return std::nullopt;
        }
        return found->front();
    }

    int list() {
        if (!openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
        const auto cards = store_.loadAllCards();
        if (!cards.ok()) return readProblem(cards.status());
        for (const auto& card : cards.value()) {
            out_ << card.id.value_or(0) << '\t' << Utf8(card.type) << '\t' << Utf8(card.account) << '\n';
        }
        return kExitOk;
    }

    int show() {
        if (!openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
        auto card = findCard(args_.positional[1]);
        if (!card) return kExitProblem;
        const bool across = lookup::LetterOrientationFromStored(card->orientation) == lookup::LetterOrientation::Across;
        out_ << "ID: " << card->id.value_or(0) << '\n'
             << "type: " << Utf8(card->type) << '\n'
             << "account: " << Utf8(card->account) << '\n'
             << "serial: " << Utf8(card->serial) << '\n'
             << "orientation: " << Utf8(card->orientation) << (across ? " (across)" : " (down)") << '\n'
             << "letters: " << Utf8(card->letters) << '\n'
             << "grid:\n";
        const std::string& grid = card->content;
        for (std::string_view row : base::SplitText(grid, "\r\n")) out_ << Utf8(row) << '\n';
        return kExitOk;
    }

    int query() {
        if (!openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
        auto card = findCard(args_.positional[1]);
        if (!card) return kExitProblem;
        std::array<std::string, 3> coordinates;
        for (std::size_t i = 0; i < 3; ++i) {
            auto text = cp936("coordinate", args_.positional[2 + i]);
            if (!text) return kExitProblem;
            // The panel's coordinate boxes turn letters into capitals as they are typed.
            for (char& c : *text) {
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            coordinates[i] = *text;
        }
        const auto grid = lookup::CardGrid::parse(card->content, card->letters,
                                                  card->orientation);
        const lookup::QueryOutcome outcome = grid.answerQuery(coordinates[0], coordinates[1], coordinates[2]);
        if (outcome.kind != lookup::QueryOutcome::Answered) {
            err_ << Utf8(outcome.message) << '\n';
            return kExitProblem;
        }
        for (const std::string& value : outcome.values) out_ << Utf8(value) << '\n';
        return kExitOk;
    }

    // The grid from --grid (rows separated by ";") or --grid-file (one row per line).
    std::optional<std::string> gridText(int& exit_code) {
        auto inline_grid = args_.value("--grid");
        auto grid_file = args_.value("--grid-file");
        if (inline_grid && grid_file) {
            exit_code = usage("--grid and --grid-file exclude each other");
            return std::nullopt;
        }
        std::string utf8;
        if (inline_grid) {
            for (char c : *inline_grid) {
                if (c == ';') {
                    utf8 += "\r\n";
                } else {
                    utf8.push_back(c);
                }
            }
        } else if (grid_file) {
            auto text = readFile(*grid_file);
            if (!text) {
                exit_code = kExitProblem;
                return std::nullopt;
            }
            std::string_view rest = *text;
            if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
            for (std::size_t i = 0; i < rest.size(); ++i) {
                if (rest[i] == '\n' && (i == 0 || rest[i - 1] != '\r')) utf8.push_back('\r');
                utf8.push_back(rest[i]);
            }
            if (utf8.ends_with("\r\n")) utf8.resize(utf8.size() - 2);
        }
        auto grid = cp936("--grid", utf8);
        if (!grid) exit_code = kExitProblem;
        return grid;
    }

    int add() {
        std::string orientation(lookup::StoredText(lookup::LetterOrientation::Across));
        if (auto word = args_.value("--orientation")) {
            if (*word == "down") {
                orientation = lookup::StoredText(lookup::LetterOrientation::Down);
            } else if (*word != "across") {
                return usage("--orientation must be across or down");
            }
        }
        int exit_code = kExitOk;
        auto grid = gridText(exit_code);
        if (!grid) return exit_code;
        std::optional<std::string> type;
        if (auto given = args_.value("--type")) {
            type = cp936("--type", *given);
            if (!type) return kExitProblem;
        }
        auto account = cp936("--account", args_.value("--account").value_or(""));
        auto serial = cp936("--serial", args_.value("--serial").value_or(""));
        auto letters = args_.value("--letters") ? cp936("--letters", *args_.value("--letters"))
                                                : std::optional(std::string(kDefaultLetters));
        if (!account || !serial || !letters) return kExitProblem;

        const bool create_type = args_.flag("--create-type");
        if (create_type && type && type->empty()) return problemCp936(kEmptyType);
        const bool exists = databaseExists();
        if (exists && !openDatabase(store::AccessMode::ReadWrite)) return kExitProblem;
        // The editor's type list holds the stored types; --create-type adds one first.
        bool type_stored = false;
        if (exists && type) {
            const auto stored = store_.typeExists(*type);
            if (!stored.ok()) return readProblem(stored.status());
            type_stored = stored.value();
        }
        const bool type_selected = type && (create_type || type_stored);
        ui::CardEditorInput input{type_selected ? type : std::nullopt, *account, *serial, *grid};
        // A missing database holds no accounts yet: check the rest before creating it.
        const ui::CardValidation validation =
            exists ? ui::ValidateCardInput(input, ui::CardEditorMode::Add, store_) : ui::ValidateCardFields(input);
        if (!validation.ok) return problemCp936(validation.message);
        if (!exists && !createDatabase()) return kExitProblem;
        if (create_type && !type_stored) {
            if (const base::Status inserted = store_.insertType(*type); !inserted.ok()) {
                return problemWithReason(kTypeNotCreated, inserted);
            }
            out_ << Utf8(kTypeCreated) << '\n';
        }
        const cards::SecurityCard card{std::nullopt, *type, *account, *serial, orientation, *grid, *letters};
        if (const base::Status inserted = store_.insertCard(card); !inserted.ok()) {
            return problemWithReason(kCardNotAdded, inserted);
        }
        out_ << Utf8(kCardAdded) << '\n';
        return kExitOk;
    }

    std::optional<std::string> readFile(const std::string& path_utf8) {
        std::ifstream in(fsPath(path_utf8), std::ios::binary);
        if (!in) {
            problem("cannot read " + path_utf8);
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) {
            problem("cannot read " + path_utf8);
            return std::nullopt;
        }
        return text.str();
    }

    int exportFile() {
        const std::string& target = args_.positional[1];
        std::error_code error;
        if (!args_.flag("--force") && std::filesystem::exists(fsPath(target), error)) {
            return problem(target + " exists; give --force to replace it");
        }
        if (!openDatabase(store::AccessMode::ReadOnly)) return kExitProblem;
        // Every card is read before the file is touched: a failed read writes nothing.
        const auto csv = ExportCards(store_);
        if (!csv.ok()) return readProblem(csv.status());
        std::ofstream file(fsPath(target), std::ios::binary | std::ios::trunc);
        file << csv.value();
        file.close();
        if (!file) {
            std::filesystem::remove(fsPath(target), error);
            return problem("cannot write " + target);
        }
        return kExitOk;
    }

    void reportLines(const std::vector<ImportProblem>& problems, std::string_view suffix = "") {
        for (const ImportProblem& p : problems) {
            if (p.line > 0) err_ << "line " << p.line << ": ";
            err_ << Utf8(p.message) << suffix << '\n';
        }
    }

    int importFile() {
        auto text = readFile(args_.positional[1]);
        if (!text) return kExitProblem;
        // Check every record before the database is created or touched.
        const ImportPlan plan = ReadImportFile(*text);
        if (!plan.problems.empty()) {
            reportLines(plan.problems);
            err_ << "tessaro-cards: nothing imported\n";
            return kExitProblem;
        }
        if (databaseExists() ? !openDatabase(store::AccessMode::ReadWrite) : !createDatabase()) return kExitProblem;
        // All or nothing: the whole file is one transaction.
        if (const base::Status begun = store_.beginTransaction(); !begun.ok()) return readProblem(begun);
        const ImportReport report = ApplyImport(plan, store_);
        if (report.failed) {
            store_.abandonTransaction();
            reportLines({*report.failed});
            err_ << "tessaro-cards: nothing imported\n";
            return kExitProblem;
        }
        if (const base::Status committed = store_.commitTransaction(); !committed.ok()) {
            return problem("nothing imported: " + committed.message());
        }
        reportLines(report.skipped, ", skipped");
        out_ << "imported " << report.typesAdded << " types and " << report.cardsAdded << " cards, skipped "
             << report.skipped.size() << "\n";
        return kExitOk;
    }

    std::ostream& out_;
    std::ostream& err_;
    Arguments args_;
    std::string db_path_;
    std::string password_;
    store::CardStore store_;
};

}  // namespace

int RunCardsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Tool(out, err, [](std::string_view text) { return jet::DriverConnect(text); }).run(args);
}

int RunCardsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 store::DatabaseConnection::Connector connector) {
    return Tool(out, err, std::move(connector)).run(args);
}

}  // namespace cardtool
