/*
 * Carries the program's statements to the engine: it builds the connection text, converts the
 * bound values, and runs each statement on the database or on the transaction laid over it.
 * target() makes that choice for query(), execute() and table(), so none of them needs to know
 * whether a transaction is running. The transaction is built on the open database, so it is
 * dropped before that database is replaced or closed.
 */
#include "store/database_connection.h"

#include "base/codepage936.h"
#include "base/gbk.h"
#include "jet/sql/connection_text.h"
#include "jet/sql/driver_connect.h"

namespace store {
namespace {

// Where the folder part of a path ends: the last backslash that is a character of
// its own, not the second byte of a double-byte character.
std::optional<std::size_t> LastBackslash(std::string_view path) {
    // Steps by whole characters from the start, because a byte seen from the end could be either
    // half of one. After "C:\", the bytes 81 5C form one character at 3 and 4, so the answer stays
    // 2 although byte 4 equals a backslash.
    std::optional<std::size_t> last;
    for (std::size_t pos = 0; pos < path.size(); pos += base::gbk::CharLength(path, pos)) {
        if (path[pos] == '\\') last = pos;
    }
    return last;
}

base::Status Closed() { return base::Status::InvalidArgument("the card database is not open"); }

base::Result<std::vector<jet::Parameter>> EngineValues(const std::vector<BoundValue>& values) {
    std::vector<jet::Parameter> parameters;
    parameters.reserve(values.size());
    for (const BoundValue& value : values) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            // One text that cannot be converted ends the whole call, so the statement does not run
            // with part of its values.
            BASE_ASSIGN_OR_RETURN(std::u16string unicode, base::cp936::ToUtf16Exact(*text));
            parameters.emplace_back(std::move(unicode));
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            parameters.emplace_back(*number);
        } else {
            parameters.emplace_back();
        }
    }
    return parameters;
}

}  // namespace

DatabaseConnection::DatabaseConnection()
    : DatabaseConnection([](std::string_view text) { return jet::DriverConnect(text); }) {}

DatabaseConnection::DatabaseConnection(Connector connector) : connector_(std::move(connector)) {}

std::string DatabaseConnection::ConnectionText(std::string_view path, std::string_view password, AccessMode mode) {
    std::string text = "DBQ=" + jet::ConnectionValue(path) + ";";
    // The folder is cut before its backslash: "C:\data\cards.mdb" gives "C:\data", and
    // "C:\cards.mdb" gives just "C:".
    if (const auto folder_end = LastBackslash(path)) {
        text += "DefaultDir=" + jet::ConnectionValue(path.substr(0, *folder_end)) + ";";
    }
    text += "Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;";
    if (!password.empty()) text += "PWD=" + jet::ConnectionValue(password) + ";";
    if (mode == AccessMode::ReadOnly) text += "ReadOnly=1;";
    return text;
}

base::Status DatabaseConnection::open(std::string_view path, std::string_view password, AccessMode mode) {
    // Connecting comes first, and a failure returns here before any member has changed. On success
    // a transaction still running on the old database is dropped without a commit.
    BASE_ASSIGN_OR_RETURN(auto connected, connector_(ConnectionText(path, password, mode)));
    transaction_.reset();
    database_ = std::move(connected);
    return base::Status::Ok();
}

void DatabaseConnection::close() {
    transaction_.reset();
    database_.reset();
}

bool DatabaseConnection::isOpen() const { return database_ != nullptr; }

std::vector<jet::OpenNote> DatabaseConnection::openNotes() const {
    return database_ ? database_->openNotes() : std::vector<jet::OpenNote>();
}

// Callers check database_ first, since this returns null when nothing is open.
jet::DatabaseAccess* DatabaseConnection::target() {
    if (transaction_) return transaction_.get();
    return database_.get();
}

base::Result<ResultSet> DatabaseConnection::query(std::string_view statement, const std::vector<BoundValue>& values) {
    if (!database_) return Closed();
    BASE_ASSIGN_OR_RETURN(const auto parameters, EngineValues(values));
    BASE_ASSIGN_OR_RETURN(jet::QueryResult result, jet::ExecuteStatement(*target(), statement, parameters));
    return ResultSet(std::move(result));
}

base::Status DatabaseConnection::execute(std::string_view statement, const std::vector<BoundValue>& values) {
    if (!database_) return Closed();
    BASE_ASSIGN_OR_RETURN(const auto parameters, EngineValues(values));
    return jet::ExecuteStatement(*target(), statement, parameters).status();
}

base::Result<jet::TableAccess*> DatabaseConnection::table(std::string_view name) {
    if (!database_) return Closed();
    return target()->table(name);
}

base::Status DatabaseConnection::beginTransaction() {
    if (!database_) return Closed();
    // Transactions do not nest; the running one is left as it was.
    if (transaction_) return base::Status::InvalidArgument("a transaction is already running");
    transaction_ = std::make_unique<jet::Transaction>(*database_);
    return base::Status::Ok();
}

base::Status DatabaseConnection::commitTransaction() {
    if (!transaction_) return base::Status::InvalidArgument("no transaction is running");
    base::Status committed = transaction_->commit();
    // The transaction ends even when the commit failed, so a retry has to begin a new one and run
    // its statements again.
    transaction_.reset();
    return committed;
}

void DatabaseConnection::abandonTransaction() { transaction_.reset(); }

}  // namespace store
