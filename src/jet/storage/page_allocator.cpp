#include "jet/storage/page_allocator.h"

#include <cstring>

#include "jet/storage/pager.h"
#include "jet/storage/usage_map.h"

namespace jet {
namespace {

base::Result<bool> MayReuse(Pager& pager, std::uint32_t page) {
    // Pages 0 and 1 are never free; a map claiming so is wrong.
    if (page <= 1 || page >= pager.pageCount()) return false;
    auto contents = pager.page(page);
    if (!contents.ok()) return contents.status();
    // Bitmap pages of reference maps belong to a map, and no object lists them.
    if (contents->u8(layout::kPageTypeOffset) == layout::kPageTypeMapBitmap) return false;
    if (PageOwners* owners = pager.pageOwners()) {
        auto used = owners->uses(page);
        if (!used.ok()) return used.status();
        return !used.value();
    }
    return true;
}

}  // namespace

base::Result<std::uint32_t> AllocatePage(Pager& pager, std::uint32_t global_free_map) {
    auto free_pages = ReadUsageMap(pager, global_free_map, MapKind::GlobalFree);
    if (!free_pages.ok()) return free_pages.status();
    std::uint32_t page = 0;
    for (std::uint32_t candidate : free_pages.value()) {
        if (pager.refusedFreePage(candidate)) continue;
        auto reusable = MayReuse(pager, candidate);
        if (!reusable.ok()) return reusable.status();
        if (reusable.value()) {
            page = candidate;
            break;
        }
        pager.refuseFreePage(candidate);
    }
    if (page == 0) {
        auto appended = pager.appendPage();
        if (!appended.ok()) return appended.status();
        page = appended.value();
    } else {
        auto reused = pager.mutablePage(page);
        if (!reused.ok()) return reused.status();
        std::memset(reused->data(), 0, reused->size());
    }
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager, global_free_map, global_free_map, page, false, /*new_bits_set=*/true));
    if (PageOwners* owners = pager.pageOwners()) owners->taken(page);
    return page;
}

}  // namespace jet
