// Table definitions (TDEF): columns, indexes and the usage maps of one table, read
// from the stitched chain of TDEF pages. Parsing checks every count and offset; the
// encoder writes a single-page definition for tables this engine creates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/storage/pager.h"
#include "jet/table/table_access.h"

namespace jet {

struct ColumnDef {
    std::u16string name;
    std::uint8_t type_code = 0;
    std::uint16_t id = 0;
    std::uint16_t var_index = 0;
    std::uint16_t id_again = 0;       // column id on user tables, 0 on engine tables
    std::uint32_t sort_order = 0x00000409;
    std::uint8_t flags = 0;
    std::uint8_t ext_flags = 0;
    std::uint16_t fixed_offset = 0;
    std::uint16_t length = 0;

    bool fixed() const noexcept;
    bool compressible() const noexcept;
    bool autoNumber() const noexcept;
};

struct IndexColumn {
    std::uint16_t column_id = 0;
    std::uint8_t order = 0;  // 1 ascending, 0 descending
};

struct RealIndexDef {
    std::uint32_t count_statistic = 0;  // first word of the count block
    std::uint32_t unique_count = 0;
    std::vector<IndexColumn> columns;
    std::uint32_t usage_map = 0;  // pg_row
    std::uint32_t root_page = 0;
    std::uint8_t flags = 0;

    bool unique() const noexcept;
    bool ignoreNulls() const noexcept;
};

struct LogicalIndexDef {
    std::u16string name;
    std::uint32_t number = 0;
    std::uint32_t real_index = 0;
    std::uint8_t related_type = 0;
    std::uint32_t related_index = 0xFFFFFFFF;
    std::uint32_t related_table = 0;
    std::uint8_t cascade_updates = 0;
    std::uint8_t cascade_deletes = 0;
    std::uint8_t index_type = 0;
};

struct LongValueMaps {
    std::uint16_t column_id = 0;
    std::uint32_t owned_map = 0;
    std::uint32_t free_map = 0;
};

struct TableDef {
    std::uint32_t page = 0;             // first TDEF page = object id
    std::uint32_t row_count = 0;
    std::uint32_t last_auto_number = 0;
    std::int32_t auto_increment = 1;
    std::uint8_t table_type = 0;
    std::uint16_t max_columns = 0;
    std::uint16_t var_columns = 0;
    std::uint32_t owned_map = 0;
    std::uint32_t free_map = 0;
    std::vector<ColumnDef> columns;          // descriptor order as stored
    std::vector<RealIndexDef> real_indexes;
    std::vector<LogicalIndexDef> logical_indexes;
    std::vector<LongValueMaps> long_value_maps;

    // Columns sorted by id: the order rows are decoded and reported in.
    std::vector<const ColumnDef*> byId() const;
    const LongValueMaps* longValueMaps(std::uint16_t column_id) const;
};

// Stitches the TDEF chain that starts at `page` (visited set, bounded) into `buffer`,
// cut to the definition's recorded length.
[[nodiscard]] base::Status LoadTableDefBuffer(Pager& pager, std::uint32_t page, Bytes& buffer);

[[nodiscard]] base::Result<TableDef> ParseTableDef(ByteView buffer, std::uint32_t page);

[[nodiscard]] base::Result<TableDef> LoadTableDef(Pager& pager, std::uint32_t page);

// One TDEF page for `def`; fails when it would need continuation pages.
[[nodiscard]] base::Result<Bytes> EncodeTableDefPage(const TableDef& def);

// Where in the TDEF chain a logical offset lives, for patching counters in place.
[[nodiscard]] base::Status PatchTableDef(Pager& pager, std::uint32_t first_page, std::size_t logical_offset,
                                         ByteView bytes);

// Logical offsets of the fields writers update.
std::size_t UniqueCountOffset(std::size_t real_index);
std::size_t RealIndexBlockOffset(const TableDef& def, std::size_t real_index);

ColumnType ToColumnType(std::uint8_t type_code);

}  // namespace jet
