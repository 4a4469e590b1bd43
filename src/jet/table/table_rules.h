// Pieces the table's writers share for keeping declared rules.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "jet/table/relationships.h"
#include "jet/table/table_access.h"
#include "jet/table/table_def.h"

namespace jet {

// Where `name` (a column of one side of `relationship`) is in `columns`; Corrupt,
// naming the relationship, when the table lacks it.
[[nodiscard]] base::Result<std::size_t> ColumnIndexOf(const std::vector<ColumnInfo>& columns, std::u16string_view name,
                                                      const Relationship& relationship);

bool IsGuidAutoNumber(const ColumnDef& column);

}  // namespace jet
