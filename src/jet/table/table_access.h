// The seam between the statement layer and the file engine. The statement layer
// (parser, executor, connection) sees tables only through these interfaces; the file
// engine implements them over a Jet 4 file, and tests implement them in memory.
//
// Texts are UTF-16 here: the engine stores Unicode, and conversion from and to code
// page 936 happens in the statement layer. Every call reports failure through Status;
// a failed write statement changes nothing (see DatabaseAccess::beginStatement).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/status.h"

namespace jet {

enum class ColumnType {
    Boolean,
    Byte,
    Integer,   // 16-bit
    Long,      // 32-bit
    Currency,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    Ole,
    Memo,
    Guid,
    Numeric,
    Complex,
};

struct ColumnInfo {
    std::string name;  // as stored; names compare without regard to ASCII case
    ColumnType type = ColumnType::Text;
    std::uint16_t max_length = 0;  // characters for Text, bytes otherwise; 0 = unlimited
    bool auto_number = false;
};

using Bytes = std::vector<std::uint8_t>;

// A Currency amount exactly as stored: a whole number of ten-thousandths. A double
// cannot hold every amount, so neither reading nor copying goes through one.
struct Currency {
    std::int64_t ten_thousandths = 0;
    friend bool operator==(const Currency&, const Currency&) = default;
};

// One column value. Integral types come as int64, Currency as Currency, Single/Double/
// DateTime as double (DateTime: days since 1899-12-30), Text and Memo as UTF-16,
// Binary/Ole/Guid as raw bytes (a GUID in its stored byte order).
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::u16string, Bytes, Currency>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Where a live row sits; stable while the row exists (indexes refer to it).
struct RowId {
    std::uint32_t page = 0;
    std::uint8_t row = 0;
    friend bool operator==(const RowId&, const RowId&) = default;
};

// What a scan reads of each row. Only the listed columns are decoded, so a memo or
// OLE column that is not listed is never read. A test sees its one column first; the
// listed columns of a row it refuses are not decoded, and the visitor never sees it.
struct RowRequest {
    struct Test {
        std::size_t column;  // index into TableAccess::columns()
        std::function<bool(const Value&)> accepts;
    };

    std::vector<std::size_t> columns;  // indexes into TableAccess::columns(), in the visitor's order
    std::optional<Test> test;

    // Every column, in table order, and no test.
    static RowRequest AllColumns(std::size_t count);

    // InvalidArgument when an index lies outside a table of `count` columns.
    [[nodiscard]] base::Status checkAgainst(std::size_t count) const;
};

class TableAccess {
public:
    virtual ~TableAccess() = default;

    virtual const std::vector<ColumnInfo>& columns() const = 0;

    // Visits the live rows in store order. The visitor returns false to stop early; it
    // must not change the table. Its values are valid during the call only.
    using RowVisitor = std::function<bool(RowId, const std::vector<Value>&)>;

    // The rows `request` accepts, with one value per requested column (in its order).
    // A column index outside columns() is refused with InvalidArgument.
    [[nodiscard]] virtual base::Status scan(const RowRequest& request, const RowVisitor& visit) = 0;

    // Every row with one value per column (same order as columns()).
    [[nodiscard]] base::Status scan(const RowVisitor& visit) {
        return scan(RowRequest::AllColumns(columns().size()), visit);
    }

    // `values` has one entry per column; an empty optional means "not given": null,
    // or the next number for an AutoNumber column.
    [[nodiscard]] virtual base::Status insert(const std::vector<std::optional<Value>>& values) = 0;

    // `values` has one entry per column; an empty optional leaves that column as it is.
    [[nodiscard]] virtual base::Status update(RowId row, const std::vector<std::optional<Value>>& values) = 0;

    [[nodiscard]] virtual base::Status remove(RowId row) = 0;

    // The listed columns (indexes into columns()) of the live row at `row`, in the
    // listed order: a reader that keeps where rows lie reads a few of them without a
    // scan. NotFound when no live row of this table is there; InvalidArgument for a
    // column outside columns(). This default looks for the row by scanning.
    [[nodiscard]] virtual base::Result<std::vector<Value>> readRow(RowId row, const std::vector<std::size_t>& columns);
};

// What opening a file did that its user should hear of: so far, a rollback journal
// left unapplied because the file had been changed since (kept as `kept_file`).
struct OpenNote {
    std::string text;       // one sentence for the tools
    std::string kept_file;  // the file it names
};

class DatabaseAccess {
public:
    virtual ~DatabaseAccess() = default;

    // Empty for most opens.
    virtual std::vector<OpenNote> openNotes() const { return {}; }

    // A user table by name (names compare without regard to ASCII case); nullptr
    // with a NotFound status when there is none.
    [[nodiscard]] virtual base::Result<TableAccess*> table(std::string_view name) = 0;

    // Every write statement runs between beginStatement and either commitStatement
    // (all its changes become durable together) or abandonStatement (none of them
    // happened). Reads need no statement.
    [[nodiscard]] virtual base::Status beginStatement() = 0;
    [[nodiscard]] virtual base::Status commitStatement() = 0;
    virtual void abandonStatement() = 0;
};

}  // namespace jet
