// Runs one statement of the engine's subset (see sql_parser.h) with its bound
// parameters against a DatabaseAccess. The statement is UTF-8 (names are); values
// cross as UTF-16, what the tables store, so no text changes on the way. A write runs as one engine statement: it changes all
// the rows it names or, on any failure, none of them. Values are checked against
// their columns (type, and the length of Text in characters) before anything is
// written, so an over-long text is refused without starting a statement.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/status.h"
#include "jet/table/table_access.h"

namespace jet {

// A point in time as Jet keeps it: days since 1899-12-30, the fraction the time of day.
struct DateValue {
    double days = 0;
    friend bool operator==(const DateValue&, const DateValue&) = default;
};

// A GUID in the byte order it is stored in (the first three groups little-endian).
struct GuidValue {
    std::array<std::uint8_t, 16> bytes{};
    friend bool operator==(const GuidValue&, const GuidValue&) = default;
};

// A bound value: null, an integer, a text, a floating number, a currency amount, a
// date or a GUID. Each goes only into columns of its kind (an integer also into any
// number column); a mismatch is refused naming the column.
using Parameter = std::variant<std::monostate, std::int64_t, std::u16string, double, Currency, DateValue, GuidValue>;

// A value of a result row: null, an integer (also Yes/No as 1 or 0), a floating
// number (also a date), a text, raw bytes (also a GUID), or a currency amount.
using Cell = std::variant<std::monostate, std::int64_t, double, std::u16string, Bytes, Currency>;

// The rows of a SELECT; a write statement gives an empty result.
struct QueryResult {
    std::vector<std::string> columns;
    std::vector<ColumnType> types;  // of the table column each result column reads
    std::vector<std::vector<Cell>> rows;
};

base::Result<QueryResult> ExecuteStatement(DatabaseAccess& database, std::string_view statement,
                                           std::span<const Parameter> parameters);

}  // namespace jet
