// The rules Access keeps for a column as its properties: Required (no Null),
// AllowZeroLength (whether "" may be stored), DefaultValue (what an insert that
// leaves the column out stores) and ValidationRule (an expression each value must
// satisfy; this engine evaluates none, so it refuses the values such a rule would judge). Only properties marked as engine rules count; a
// column without them takes anything, as before. A default is an Access expression:
// literals are evaluated here, anything else (a function such as Date()) is refused
// with the expression named, so that the insert fails rather than store something else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/table/property_blob.h"
#include "jet/table/table_access.h"

namespace jet {

struct ColumnRule {
    bool required = false;
    bool allow_zero_length = true;
    std::optional<std::u16string> default_value;  // the expression as stored
    std::optional<std::u16string> validation_rule;

    friend bool operator==(const ColumnRule&, const ColumnRule&) = default;
};

// One rule per column of `columns`, from the owners of a property blob.
std::vector<ColumnRule> ColumnRulesFrom(const std::vector<PropertyOwner>& owners, const std::vector<ColumnInfo>& columns);

// The object's own ValidationRule (judging whole rows), if it has one.
std::optional<std::u16string> TableValidationRule(const std::vector<PropertyOwner>& owners);

// The value `expression` gives `column`; Unsupported, naming the expression, for what
// is not a literal of a type the column takes.
[[nodiscard]] base::Result<Value> EvaluateDefault(const ColumnInfo& column, std::u16string_view expression);

// Whether `value` may be stored in a column under `rule`; the message names `table`
// and the column. A value other than Null meets a validation rule unevaluated: refused.
[[nodiscard]] base::Status CheckColumnRule(std::string_view table, const ColumnInfo& column, const ColumnRule& rule,
                                           const Value& value);

}  // namespace jet
