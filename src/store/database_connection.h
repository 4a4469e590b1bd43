// DatabaseConnection: the one link to the database engine. open() builds the
// driver-style connection text from the file path and password and connects without
// ever prompting; a failed open leaves a connection that was open as it was. query()
// and execute() run one statement with bound values (texts in code page 936 bytes,
// integers). This is where the program's code page 936 meets the engine's UTF-16: a
// bound text that is not code page 936 is refused, never stored changed. Every failure carries the engine's Status, so callers can say why.
// Between beginTransaction() and commitTransaction() the statements run as one: a
// failure, abandonTransaction() or close() drops them all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/status.h"
#include "jet/sql/statement_executor.h"
#include "jet/table/table_access.h"
#include "jet/table/transaction.h"
#include "store/result_set.h"

namespace store {

// A bound value as the program holds it: null, an integer, or a text in code page 936.
using BoundValue = std::variant<std::monostate, std::int64_t, std::string>;

// Reading beside another program that writes the file, or reading and writing.
enum class AccessMode { ReadWrite, ReadOnly };

class DatabaseConnection {
public:
    // Turns a connection text into an open database; the engine's driver-style
    // connect unless a test gives another.
    using Connector = std::function<base::Result<std::unique_ptr<jet::DatabaseAccess>>(std::string_view)>;

    DatabaseConnection();
    explicit DatabaseConnection(Connector connector);

    // "DBQ=<path>;DefaultDir=<folder of path>;Driver={Microsoft Access Driver (*.mdb)};
    // FIL=MS Access;PWD=<password>;", without DefaultDir when the path has no
    // backslash and without PWD when the password is empty; "ReadOnly=1;" at the end
    // for reading.
    static std::string ConnectionText(std::string_view path, std::string_view password,
                                      AccessMode mode = AccessMode::ReadWrite);

    [[nodiscard]] base::Status open(std::string_view path, std::string_view password,
                                    AccessMode mode = AccessMode::ReadWrite);
    void close();
    bool isOpen() const;
    // What the last open did that the user should hear of (engine's OpenNote).
    std::vector<jet::OpenNote> openNotes() const;

    // Fails when the connection is closed or the statement fails.
    [[nodiscard]] base::Result<ResultSet> query(std::string_view statement, const std::vector<BoundValue>& values);
    // Succeeds when the statement ran, whatever number of rows it changed.
    [[nodiscard]] base::Status execute(std::string_view statement, const std::vector<BoundValue>& values);
    // A table to read directly, for reads that statements make too costly (texts stay
    // UTF-16 there). Valid until the connection closes or opens again.
    [[nodiscard]] base::Result<jet::TableAccess*> table(std::string_view name);

    [[nodiscard]] base::Status beginTransaction();
    [[nodiscard]] base::Status commitTransaction();
    void abandonTransaction();

private:
    // The connection, or the transaction that stands in for it.
    jet::DatabaseAccess* target();

    Connector connector_;
    std::unique_ptr<jet::DatabaseAccess> database_;
    // After database_: it is dropped first.
    std::unique_ptr<jet::Transaction> transaction_;
};

}  // namespace store
