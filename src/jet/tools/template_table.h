// A user table as the template builder writes it: its definition built from its
// schema (column descriptors laid out as Jet lays them, real and logical indexes,
// usage maps on the table's own holder page) and the column properties stored with it
// in MSysObjects. Builds data only; a schema the template cannot write gives a reason.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/table_def.h"
#include "jet/table/table_schema.h"

namespace jet {

// The definition of `schema` with its TDEF on `tdef_page` and its usage maps on
// `holder_page`; the index root pages are left for the caller to allocate.
[[nodiscard]] base::Result<TableDef> UserTableDef(const TableSchema& schema, std::uint32_t tdef_page,
                                                  std::uint32_t holder_page);

// Rows of the holder page: owned, free, one per index, then two per long-value column.
std::size_t HolderRows(const TableDef& def);

// The property blob of MSysObjects.LvProp: a name pool, then one block per column that
// has properties. Column names must already have passed UserTableDef.
Bytes ColumnProperties(const TableSchema& schema);

// A logical index as Jet writes one that is no foreign key.
LogicalIndexDef LogicalIndex(std::u16string name, std::uint32_t number, std::uint32_t real, std::uint8_t type);

}  // namespace jet
