/*
 * Carries the state the commands share: arguments, output streams, database path, password and
 * store. setDatabase has to come before openDatabase or createDatabase, and one of those before
 * findCard or other work on the store. Failures pass through problem(), which prints one line and
 * returns the exit code; helpers that return a bool or an optional have already reported when they
 * come back empty or false, so a caller that reports again would print the problem twice. Paths
 * and arguments are UTF-8, while the password and card texts are code page 936.
 */
#include "tool_session.h"

#include <fstream>
#include <sstream>

#include "base/codepage936.h"
#include "base/utf8.h"
#include "cards/card_schema.h"
#include "jet/table/open_database.h"
#include "jet/tools/template_builder.h"

namespace cardtool {

std::string Utf8(std::string_view cp936) { return base::utf8::FromCp936(cp936); }

// Going through u8string marks the bytes as UTF-8. A path built from the plain string would be
// read in the system's narrow encoding on Windows, and names outside it would go wrong.
std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The path and password start empty and are filled by setDatabase. The streams are held by
// reference and must outlive the session.
ToolSession::ToolSession(std::ostream& out, std::ostream& err, Arguments args,
                         store::DatabaseConnection::Connector connector)
    : out_(out), err_(err), args_(std::move(args)), store_(std::move(connector)) {}

// Just records the two values; nothing is opened or checked until openDatabase or createDatabase
// uses them.
void ToolSession::setDatabase(std::string path, std::string password) {
    db_path_ = std::move(path);
    password_ = std::move(password);
}

int ToolSession::usage(const std::string& what) {
    err_ << "tessaro-cards: " << what << "\n" << kUsage;
    return kExitUsage;
}

int ToolSession::problem(const std::string& message) {
    err_ << "tessaro-cards: " << message << "\n";
    return kExitProblem;
}

// For texts in the program's own encoding. Passing one straight to problem() would print its bytes
// unconverted.
int ToolSession::problemCp936(std::string_view message) { return problem(Utf8(message)); }

int ToolSession::readProblem(const base::Status& reason) {
    return problem("cannot read the card database " + db_path_ + ": " + reason.message());
}

int ToolSession::problemWithReason(std::string_view text, const base::Status& reason) {
    return problem(Utf8(text) + " " + reason.message());
}

// `what` names the argument in the report, such as "--serial" or "coordinate", so the user can
// tell which one could not be converted.
std::optional<std::string> ToolSession::cp936(std::string_view what, const std::string& utf8) {
    auto text = base::utf8::ToCp936(utf8);
    if (!text.ok()) {
        problem(std::string(what) + ": " + text.status().message());
        return std::nullopt;
    }
    return text.value();
}

// The bytes are read in binary mode and returned unchanged; line ends and a byte order mark are
// left for the caller to handle.
std::optional<std::string> ToolSession::readFile(const std::string& path_utf8) {
    std::ifstream in(FsPath(path_utf8), std::ios::binary);
    if (!in) {
        problem("cannot read " + path_utf8);
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit on `text` and not on `in`, so it
    // comes back as an empty string and not as a problem.
    text << in.rdbuf();
    if (in.bad()) {
        problem("cannot read " + path_utf8);
        return std::nullopt;
    }
    return text.str();
}

bool ToolSession::databaseExists() const {
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as not
    // existing.
    return std::filesystem::exists(FsPath(db_path_), error);
}

// The engine takes UTF-8 paths on every system.
bool ToolSession::openDatabase(store::AccessMode mode) {
    // Checked first so that a wrong path gets its own message and opening cannot be mistaken for
    // creating.
    if (!databaseExists()) {
        problem("no card database at " + db_path_);
        return false;
    }
    const base::Status opened = store_.open(db_path_, password_, mode);
    // Busy is told apart from other failures because the user can cure it by closing the other
    // program.
    if (opened.code() == base::StatusCode::Busy) {
        problem("the card database is in use by another program: " + opened.message());
        return false;
    }
    if (!opened.ok()) {
        problem("cannot open the card database " + db_path_ + ": " + opened.message());
        return false;
    }
    // Notes from a successful open go to the error stream, which keeps them out of results that
    // are piped or saved.
    for (const auto& note : store_.openNotes()) err_ << "tessaro-cards: " << note.text << "\n";
    return true;
}

// Does not look for an existing file itself; callers ask databaseExists first. The complete file
// image is built in memory before anything is written, so a failed build leaves the disk as it
// was.
bool ToolSession::createDatabase() {
    auto bytes = jet::BuildTemplate(base::cp936::ToUtf16(password_), cards::CardSchema());
    if (!bytes.ok()) {
        problem("cannot create " + db_path_ + ": " + bytes.status().message());
        return false;
    }
    // Under the writer's lock, dropping any journal a file that was there left.
    const base::Status written = jet::WriteNewDatabase(jet::DiskFileSystem(), db_path_, bytes.value());
    if (!written.ok()) {
        problem("cannot create " + db_path_ + ": " + written.message());
        return false;
    }
    // Printed before the open, because the file exists from here on even if opening it then fails.
    out_ << "created the card database " << db_path_ << "\n";
    return openDatabase(store::AccessMode::ReadWrite);
}

// Nullopt covers three cases, each reported here: the account cannot be converted, the read
// failed, or no card matches. When several cards share the account, the first in the store's
// result is returned and the rest are ignored.
std::optional<cards::SecurityCard> ToolSession::findCard(const std::string& account_utf8) {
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

}  // namespace cardtool
