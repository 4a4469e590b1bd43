// Index B-trees: leaf pages hold (key, row id) entries in byte order, node pages hold
// a copy of each child's greatest entry plus a tail child. Inserting splits pages
// (the upper half keeps the page, so the parent only gains an entry); removing
// leaves parents' copies as valid upper bounds. Pages are written without prefix
// compression, which every reader accepts.
#pragma once

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/storage/pager.h"
#include "jet/table/table_access.h"
#include "jet/table/table_def.h"

namespace jet {

struct IndexPage {
    std::uint8_t type = 0;
    std::uint32_t owner = 0;
    std::uint32_t prev = 0;
    std::uint32_t next = 0;
    std::uint32_t tail = 0;
    std::uint8_t level = 0;
    std::vector<Bytes> entries;  // whole entries, prefix restored
};

[[nodiscard]] base::Result<IndexPage> DecodeIndexPage(ByteView page);

// Writes `index` into a page buffer; false when the entries do not fit.
bool EncodeIndexPage(const IndexPage& index, std::span<std::uint8_t> page);

Bytes MakeLeafEntry(ByteView key, RowId row);

// Every leaf entry from the leftmost leaf along the next links (bounded).
[[nodiscard]] base::Result<std::vector<Bytes>> ReadLeafEntries(Pager& pager, std::uint32_t root);

struct IndexWriteContext {
    Pager& pager;
    std::uint32_t global_free_map;
    std::uint32_t table_page;  // the TDEF page: owner of index pages
    std::size_t real_index;
    const TableDef& def;
};

// Adds (key, row); returns whether the key was new to the index (for the statistic).
[[nodiscard]] base::Result<bool> IndexInsert(const IndexWriteContext& ctx, ByteView key, RowId row);
// Whether any entry has exactly these key bytes (whatever its row).
[[nodiscard]] base::Result<bool> IndexHasKey(Pager& pager, std::uint32_t root, ByteView key);
[[nodiscard]] base::Status IndexRemove(const IndexWriteContext& ctx, ByteView key, RowId row);

}  // namespace jet
