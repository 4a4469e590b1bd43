// DatabaseConnection: the one link to the database engine. open() builds the
// driver-style connection text from the file path and password and connects without
// ever prompting; a failed open leaves a connection that was open as it was. query()
// and execute() run one statement with bound values (texts in code page 936 bytes,
// integers) and report failure as no result or false.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "jet/statement_executor.h"
#include "jet/table_access.h"
#include "store/result_set.h"

namespace store {

class DatabaseConnection {
public:
    // Turns a connection text into an open database; the engine's driver-style
    // connect unless a test gives another.
    using Connector = std::function<base::Result<std::unique_ptr<jet::DatabaseAccess>>(std::string_view)>;

    DatabaseConnection();
    explicit DatabaseConnection(Connector connector);

    // "DBQ=<path>;DefaultDir=<folder of path>;Driver={Microsoft Access Driver (*.mdb)};
    // FIL=MS Access;PWD=<password>;", without DefaultDir when the path has no
    // backslash and without PWD when the password is empty.
    static std::string ConnectionText(std::string_view path, std::string_view password);

    [[nodiscard]] bool open(std::string_view path, std::string_view password);
    void close();
    bool isOpen() const;

    // None when the connection is closed or the statement fails.
    std::optional<ResultSet> query(std::string_view statement, const std::vector<jet::Parameter>& parameters);
    // True when the statement ran, whatever number of rows it changed.
    [[nodiscard]] bool execute(std::string_view statement, const std::vector<jet::Parameter>& parameters);

private:
    Connector connector_;
    std::unique_ptr<jet::DatabaseAccess> database_;
};

}  // namespace store
