/*
 * Builds the set of used page numbers by walking table definitions and the usage maps they name.
 * The first call to uses() runs collect(), later calls are lookups, and taken() keeps the set
 * current in between. After statementDropped() empties it, the next question walks everything
 * again.
 */
#include "jet/table/used_pages.h"

#include "jet/format/layout.h"
#include "jet/storage/usage_map.h"
#include "jet/table/table_def.h"

namespace jet {

UsedPages::UsedPages(Pager& pager, std::vector<std::uint32_t> global_maps, TablePages tables)
    : pager_(pager), global_maps_(std::move(global_maps)), tables_(std::move(tables)) {}

base::Result<bool> UsedPages::uses(std::uint32_t page) {
    if (!used_) BASE_RETURN_IF_ERROR(collect());
    return used_->count(page) != 0;
}

void UsedPages::taken(std::uint32_t page) {
    // With no set yet there is nothing to keep current; adding to an empty one would make uses()
    // skip collect() and miss every other page.
    if (used_) used_->insert(page);
}

// `map` packs a page and a row: the page the map lives on is in use as well as the pages it lists.
// Overlapping maps do no harm in a set.
base::Status UsedPages::addMap(std::uint32_t map, std::set<std::uint32_t>& used) {
    if (map == 0) return base::Status::Ok();  // "no map"
    used.insert(PageOf(map));
    BASE_ASSIGN_OR_RETURN(auto pages, ReadUsageMap(pager_, map));
    used.insert(pages.begin(), pages.end());
    return base::Status::Ok();
}

base::Status UsedPages::collect() {
    // Pages 0 and 1 count as used without being looked up.
    std::set<std::uint32_t> used{0, 1};
    for (std::uint32_t map : global_maps_) {
        // Only the page holding a global map is added here, not the pages it lists: those in the
        // free map are on offer, and counting them would refuse them all.
        if (map != 0) used.insert(PageOf(map));
    }
    BASE_ASSIGN_OR_RETURN(auto tables, tables_());
    std::vector<std::uint32_t> first_pages = tables;
    for (std::uint32_t engine_table : {layout::catalog::kObjectsPage, layout::catalog::kAcesPage,
                                       layout::catalog::kQueriesPage, layout::catalog::kRelationshipsPage}) {
        first_pages.push_back(engine_table);
    }
    std::set<std::uint32_t> defs_seen;
    for (std::uint32_t first : first_pages) {
        // Skips numbers past the end of the file, and a table named both by the catalog and by the
        // fixed list.
        if (first >= pager_.pageCount() || !defs_seen.insert(first).second) continue;
        BASE_ASSIGN_OR_RETURN(auto first_page, pager_.page(first));
        // The fixed engine pages are tables only where the file has them.
        if (first_page.u8(layout::kPageTypeOffset) != layout::kPageTypeTableDef) continue;
        // The definition's own pages, bounded: a chain that loops ends at a page seen.
        std::set<std::uint32_t> chain;
        // For a chain 5, 9, 5 the second insert of 5 fails and the walk ends with both pages
        // noted; a next page of 0 is the normal end.
        for (std::uint32_t page = first; page != 0 && page < pager_.pageCount() && chain.insert(page).second;) {
            BASE_ASSIGN_OR_RETURN(auto bytes, pager_.page(page));
            if (bytes.u8(layout::kPageTypeOffset) != layout::kPageTypeTableDef) break;
            used.insert(page);
            page = bytes.u32(layout::tdef::kNextPage);
        }
        BASE_ASSIGN_OR_RETURN(auto def, LoadTableDef(pager_, first));
        BASE_RETURN_IF_ERROR(addMap(def.owned_map, used));
        BASE_RETURN_IF_ERROR(addMap(def.free_map, used));
        for (const auto& index : def.real_indexes) BASE_RETURN_IF_ERROR(addMap(index.usage_map, used));
        for (const auto& maps : def.long_value_maps) {
            BASE_RETURN_IF_ERROR(addMap(maps.owned_map, used));
            BASE_RETURN_IF_ERROR(addMap(maps.free_map, used));
        }
    }
    // Stored only once complete: after an error above, used_ stays empty and the next question
    // starts over instead of trusting a partial set.
    used_ = std::move(used);
    return base::Status::Ok();
}

}  // namespace jet
