#include "jet/storage/page_allocator.h"

#include <cstring>

#include "jet/storage/usage_map.h"

namespace jet {

base::Result<std::uint32_t> AllocatePage(Pager& pager, std::uint32_t global_free_map) {
    auto free_pages = ReadUsageMap(pager, global_free_map, MapKind::GlobalFree);
    if (!free_pages.ok()) return free_pages.status();
    std::uint32_t page = 0;
    // Pages 0 and 1 are never free; a map claiming so is wrong, and we do not trust it.
    for (std::uint32_t candidate : free_pages.value()) {
        if (candidate > 1) {
            page = candidate;
            break;
        }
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
    return page;
}

}  // namespace jet
