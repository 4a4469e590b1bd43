// The relationships a file declares in MSysRelationships, one row per pair of columns:
// which table's rows (the child) refer to which table's key (the parent), and how the
// engine keeps them (not at all, refusing what breaks them, or carrying a parent's
// change or deletion over to its children). Reading refuses rows that do not make up
// whole relationships as Corrupt, naming the relationship.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/table/table_access.h"

namespace jet {

struct Relationship {
    std::string name;  // UTF-8
    std::uint32_t flags = 0;
    std::u16string child_table;
    std::vector<std::u16string> child_columns;
    std::u16string parent_table;
    std::vector<std::u16string> parent_columns;  // pairs with child_columns

    bool enforced() const noexcept;
    bool cascadesUpdates() const noexcept;
    bool cascadesDeletes() const noexcept;
    bool cascadesToNull() const noexcept;
};

// The relationships stored in `relationships` (the MSysRelationships table).
[[nodiscard]] base::Result<std::vector<Relationship>> ReadRelationships(TableAccess& relationships);

}  // namespace jet
