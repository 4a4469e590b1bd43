// What a table's writes keep beyond its own definition: the column rules stored with
// it and the relationships it takes part in. The database answers for its tables (it
// owns the catalog those rules live in); a table without an answerer keeps only what
// its definition says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "jet/table/column_rules.h"
#include "jet/table/relationships.h"

namespace jet {

class Table;

struct TableRules {
    std::string name;                  // UTF-8, for messages
    std::vector<ColumnRule> columns;   // one per column, in the table's column order
    std::optional<std::u16string> validation_rule;  // of whole rows; not evaluated: writes refused
    std::vector<Relationship> as_child;
    std::vector<Relationship> as_parent;
};

class DeclaredRules {
public:
    virtual ~DeclaredRules() = default;

    // The rules of the table whose definition starts at `tdef_page`. Unsupported when
    // they are stored in a form this engine cannot read: a write then cannot keep them.
    [[nodiscard]] virtual base::Result<const TableRules*> rulesOf(std::uint32_t tdef_page) = 0;

    // Any table of the catalog by name (a relationship's other side).
    [[nodiscard]] virtual base::Result<Table*> tableNamed(std::u16string_view name) = 0;
};

}  // namespace jet
