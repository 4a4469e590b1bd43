// One run of the tool: its arguments, its two output streams and the card database it
// works on. A problem is reported on the error stream where it is found, in one line
// that says why; the callers only pass the exit code (or a false) up.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/status.h"
#include "cards/security_card.h"
#include "cards_tool.h"
#include "command_line.h"
#include "store/card_store.h"

namespace cardtool {

// A program text (code page 936) for the terminal.
std::string Utf8(std::string_view cp936);
// A UTF-8 path as the file system takes it on every system.
std::filesystem::path FsPath(const std::string& utf8);

class ToolSession {
public:
    ToolSession(std::ostream& out, std::ostream& err, Arguments args, store::DatabaseConnection::Connector connector);

    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }
    const Arguments& args() const { return args_; }
    store::CardStore& store() { return store_; }

    // The database file (UTF-8 path) and its password (code page 936) to work on.
    void setDatabase(std::string path, std::string password);
    const std::string& password() const { return password_; }

    // Each reports and gives the exit code to return.
    int usage(const std::string& what);
    int problem(const std::string& message);  // `message` is UTF-8 or plain ASCII
    int problemCp936(std::string_view message);
    // A read that failed: never taken for "no cards".
    int readProblem(const base::Status& reason);
    // A program text (code page 936) and the reason the database gave.
    int problemWithReason(std::string_view text, const base::Status& reason);

    // A UTF-8 argument as the program's text; none after reporting why not.
    std::optional<std::string> cp936(std::string_view what, const std::string& utf8);
    // A whole file's bytes; none after reporting why not.
    std::optional<std::string> readFile(const std::string& path_utf8);

    bool databaseExists() const;
    // Opens the existing database; false after reporting why not. Readers open beside
    // the program; a writer is turned away while the program has the file open.
    bool openDatabase(store::AccessMode mode);
    // Writes an empty card database where there is none, then opens it.
    bool createDatabase();
    // The first card stored under the account, as the query panel takes it.
    std::optional<cards::SecurityCard> findCard(const std::string& account_utf8);

private:
    std::ostream& out_;
    std::ostream& err_;
    Arguments args_;
    std::string db_path_;
    std::string password_;
    store::CardStore store_;
};

}  // namespace cardtool
