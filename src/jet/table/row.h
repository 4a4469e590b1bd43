// Row format: column count, fixed area, variable data, the reversed offset table and
// the null mask. SplitRow finds each column's bytes in a stored row (checking every
// offset); AssembleRow builds a row from the bytes of each column.
#pragma once

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/table_def.h"

namespace jet {

// One column of a stored row. For Boolean columns `present` is the value itself.
struct RowField {
    bool present = false;
    ByteView bytes;
};

// Fields in the order of `columns` (normally TableDef::byId()).
[[nodiscard]] base::Result<std::vector<RowField>> SplitRow(const TableDef& def,
                                                           const std::vector<const ColumnDef*>& columns,
                                                           ByteView row);

struct FieldBytes {
    bool present = false;
    Bytes bytes;
};

// A row holding `fields` (same order as `columns`), with the table's current counts.
Bytes AssembleRow(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                  const std::vector<FieldBytes>& fields);

}  // namespace jet
