// The pages the objects of a database use: every table's definition pages, the pages
// its usage maps list and the pages those maps live on, and the global maps' pages.
// The page allocator asks it before it reuses a page the free map offers.
//
// Worked out at the first question and kept while statements commit: the engine frees
// no pages, so a page used once stays used; pages handed out since are added. A dropped
// statement's pages are not used after all, so it is worked out again after one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "base/status.h"
#include "jet/storage/page_allocator.h"
#include "jet/storage/pager.h"

namespace jet {

class UsedPages final : public PageOwners {
public:
    // `tables`: the first definition page of every table the catalog lists.
    using TablePages = std::function<base::Result<std::vector<std::uint32_t>>()>;

    UsedPages(Pager& pager, std::vector<std::uint32_t> global_maps, TablePages tables);

    base::Result<bool> uses(std::uint32_t page) override;
    void taken(std::uint32_t page) override;
    void statementDropped() override { used_.reset(); }

private:
    base::Status collect();
    base::Status addMap(std::uint32_t map, std::set<std::uint32_t>& used);

    Pager& pager_;
    std::vector<std::uint32_t> global_maps_;
    TablePages tables_;
    std::optional<std::set<std::uint32_t>> used_;
};

}  // namespace jet
