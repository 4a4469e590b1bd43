/*
 * Opens an in-memory database on the file's bytes, gathers the table's own page and the page of
 * each row a full scan visits, then zeroes those pages in the bytes it returns.
 */
#include "jet/testing/damaged_files.h"

#include <algorithm>
#include <set>

#include "jet/table/database.h"
#include "jet/storage/file.h"
#include "jet/format/layout.h"
#include "jet/table/table.h"

namespace jet::testing {

base::Result<Bytes> WithTablePagesZeroed(ByteView contents, std::u16string_view password, std::string_view table) {
    Bytes damaged(contents.data(), contents.data() + contents.size());
    BASE_ASSIGN_OR_RETURN(auto db, Database::Open(std::make_unique<MemFile>(damaged), password));
    BASE_ASSIGN_OR_RETURN(auto found, db->table(table));
    std::set<std::uint32_t> pages = {static_cast<Table*>(found)->page()};
    BASE_RETURN_IF_ERROR(found->scan(RowRequest{}, [&](RowId row, const std::vector<Value>&) {
        pages.insert(row.page);
        return true;
    }));
    // The scan has ended before a byte changes, and the set zeroes a page shared by several rows
    // once.
    for (const std::uint32_t page : pages) {
        std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(page) * layout::kPageSize, layout::kPageSize, 0);
    }
    return damaged;
}

}  // namespace jet::testing
