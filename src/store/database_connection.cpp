#include "store/database_connection.h"

#include "base/gbk.h"
#include "jet/connection_text.h"
#include "jet/driver_connect.h"

namespace store {
namespace {

// Where the folder part of a path ends: the last backslash that is a character of
// its own, not the second byte of a double-byte character.
std::optional<std::size_t> LastBackslash(std::string_view path) {
    std::optional<std::size_t> last;
    for (std::size_t pos = 0; pos < path.size(); pos += base::gbk::CharLength(path, pos)) {
        if (path[pos] == '\\') last = pos;
    }
    return last;
}

}  // namespace

DatabaseConnection::DatabaseConnection()
    : DatabaseConnection([](std::string_view text) { return jet::DriverConnect(text); }) {}

DatabaseConnection::DatabaseConnection(Connector connector) : connector_(std::move(connector)) {}

std::string DatabaseConnection::ConnectionText(std::string_view path, std::string_view password) {
    std::string text = "DBQ=" + jet::ConnectionValue(path) + ";";
    if (const auto folder_end = LastBackslash(path)) {
        text += "DefaultDir=" + jet::ConnectionValue(path.substr(0, *folder_end)) + ";";
    }
    text += "Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;";
    if (!password.empty()) text += "PWD=" + jet::ConnectionValue(password) + ";";
    return text;
}

bool DatabaseConnection::open(std::string_view path, std::string_view password) {
    auto connected = connector_(ConnectionText(path, password));
    if (!connected.ok()) return false;
    database_ = std::move(connected).value();
    return true;
}

void DatabaseConnection::close() { database_.reset(); }

bool DatabaseConnection::isOpen() const { return database_ != nullptr; }

std::optional<ResultSet> DatabaseConnection::query(std::string_view statement,
                                                   const std::vector<jet::Parameter>& parameters) {
    if (!database_) return std::nullopt;
    auto result = jet::ExecuteStatement(*database_, statement, parameters);
    if (!result.ok()) return std::nullopt;
    return ResultSet(std::move(result).value());
}

bool DatabaseConnection::execute(std::string_view statement, const std::vector<jet::Parameter>& parameters) {
    return database_ && jet::ExecuteStatement(*database_, statement, parameters).ok();
}

}  // namespace store
