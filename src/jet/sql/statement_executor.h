// Runs one statement of the engine's subset (see sql_parser.h) with its bound
// parameters against a DatabaseAccess. The statement is UTF-8 (names are); values
// cross as UTF-16, what the tables store, so no text changes on the way. A write runs as one engine statement: it changes all
// the rows it names or, on any failure, none of them. Values are checked against
// their columns (type, and the length of Text in characters) before anything is
// written, so an over-long text is refused without starting a statement.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/status.h"
#include "jet/table/table_access.h"

namespace jet {

// A bound value: null, an integer, or a text.
using Parameter = std::variant<std::monostate, std::int64_t, std::u16string>;

// A value of a result row: null, an integer (also Yes/No as 1 or 0), a floating
// number, a text, or raw bytes.
using Cell = std::variant<std::monostate, std::int64_t, double, std::u16string, Bytes>;

// The rows of a SELECT; a write statement gives an empty result.
struct QueryResult {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
};

base::Result<QueryResult> ExecuteStatement(DatabaseAccess& database, std::string_view statement,
                                           std::span<const Parameter> parameters);

}  // namespace jet
