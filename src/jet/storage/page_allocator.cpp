/*
 * Finds a page for new contents by walking the global free map, checking each candidate until one
 * passes, and appending to the file when none does. Both ways need an open statement, since the
 * pager changes pages only there.
 */
#include "jet/storage/page_allocator.h"

#include <cstring>

#include "jet/storage/pager.h"
#include "jet/storage/usage_map.h"

namespace jet {
namespace {

base::Result<bool> MayReuse(Pager& pager, std::uint32_t page) {
    // Pages 0 and 1 are never free; a map claiming so is wrong.
    if (page <= 1 || page >= pager.pageCount()) return false;
    BASE_ASSIGN_OR_RETURN(auto contents, pager.page(page));
    // Bitmap pages of reference maps belong to a map, and no object lists them.
    if (contents.u8(layout::kPageTypeOffset) == layout::kPageTypeMapBitmap) return false;
    // Without owners the range and type byte alone decide.
    if (PageOwners* owners = pager.pageOwners()) {
        BASE_ASSIGN_OR_RETURN(auto used, owners->uses(page));
        return !used;
    }
    return true;
}

}  // namespace

base::Result<std::uint32_t> AllocatePage(Pager& pager, std::uint32_t global_free_map) {
    BASE_ASSIGN_OR_RETURN(auto free_pages, ReadUsageMap(pager, global_free_map, MapKind::GlobalFree));
    std::uint32_t page = 0;
    for (std::uint32_t candidate : free_pages) {
        if (pager.refusedFreePage(candidate)) continue;
        BASE_ASSIGN_OR_RETURN(auto reusable, MayReuse(pager, candidate));
        if (reusable) {
            page = candidate;
            break;
        }
        // Remembered in the pager, so later calls skip this candidate without checking it again.
        pager.refuseFreePage(candidate);
    }
    // 0 can stand for "none found" because MayReuse turns page 0 down.
    if (page == 0) {
        BASE_ASSIGN_OR_RETURN(auto appended, pager.appendPage());
        page = appended;
    } else {
        BASE_ASSIGN_OR_RETURN(auto reused, pager.mutablePage(page));
        // Old contents go, so the caller gets a zero page here just as from appendPage.
        std::memset(reused.data(), 0, reused.size());
    }
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager, global_free_map, global_free_map, page, false, /*new_bits_set=*/true));
    // Told last, once the map change has succeeded.
    if (PageOwners* owners = pager.pageOwners()) owners->taken(page);
    return page;
}

}  // namespace jet
