// The seam between the statement layer and the file engine. The statement layer
// (parser, executor, connection) sees tables only through these interfaces; the file
// engine implements them over a Jet 4 file, and tests implement them in memory.
//
// Texts are UTF-16 here: the engine stores Unicode, and conversion from and to code
// page 936 happens in the statement layer. Every call reports failure through Status;
// a failed write statement changes nothing (see DatabaseAccess::beginStatement).
#pragma once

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

// One column value. Integral types come as int64, Single/Double/Currency/DateTime as
// double (DateTime: days since 1899-12-30), Text and Memo as UTF-16, Binary/Ole/Guid
// as raw bytes.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::u16string, Bytes>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Where a live row sits; stable while the row exists (indexes refer to it).
struct RowId {
    std::uint32_t page = 0;
    std::uint8_t row = 0;
    friend bool operator==(const RowId&, const RowId&) = default;
};

class TableAccess {
public:
    virtual ~TableAccess() = default;

    virtual const std::vector<ColumnInfo>& columns() const = 0;

    // Visits the live rows in store order with one value per column (same order as
    // columns()). The visitor returns false to stop early; it must not change the table.
    using RowVisitor = std::function<bool(RowId, const std::vector<Value>&)>;
    [[nodiscard]] virtual base::Status scan(const RowVisitor& visit) = 0;

    // `values` has one entry per column; an empty optional means "not given": null,
    // or the next number for an AutoNumber column.
    [[nodiscard]] virtual base::Status insert(const std::vector<std::optional<Value>>& values) = 0;

    // `values` has one entry per column; an empty optional leaves that column as it is.
    [[nodiscard]] virtual base::Status update(RowId row, const std::vector<std::optional<Value>>& values) = 0;

    [[nodiscard]] virtual base::Status remove(RowId row) = 0;
};

class DatabaseAccess {
public:
    virtual ~DatabaseAccess() = default;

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
