// The statements the engine understands: a small fixed subset, every value a bound
// "?" parameter, never a literal. Anything outside the subset is refused with
// InvalidArgument, so a statement text can never do more than these four forms.
//
//   SELECT * | c1, ... FROM t [WHERE c = ? | WHERE c LIKE ?]
//   INSERT INTO t (c1, ...) VALUES (?, ...)
//   UPDATE t SET c1 = ?, ... WHERE c = ?
//   DELETE FROM t WHERE c = ?
//
// Keywords and names are case-insensitive; a name may be written in [brackets].
// Names are ASCII.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace jet {

enum class StatementKind { Select, Insert, Update, Delete };
enum class Comparison { Equal, Like };

struct Condition {
    std::string column;
    Comparison comparison = Comparison::Equal;

    friend bool operator==(const Condition&, const Condition&) = default;
};

// `columns` are the columns a SELECT reads (none for *) or those INSERT and UPDATE give
// values to; no column is named twice. Parameters are numbered in the order of their
// "?" marks: first the values of INSERT and UPDATE, then the condition's.
struct Statement {
    StatementKind kind = StatementKind::Select;
    std::string table;
    std::vector<std::string> columns;
    std::optional<Condition> condition;

    std::size_t parameterCount() const {
        return (kind == StatementKind::Select ? 0 : columns.size()) + (condition ? 1 : 0);
    }

    friend bool operator==(const Statement&, const Statement&) = default;
};

base::Result<Statement> ParseStatement(std::string_view text);

}  // namespace jet
