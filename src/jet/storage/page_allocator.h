// Hands out pages for new data, long values and index nodes: a page the global free
// map marks free inside the file, else a new page at the end. Either way its bit in
// the global map is cleared, so no other writer hands it out again.
//
// The free map can be wrong (damaged, or left stale by another program), so a page it
// offers is taken only when it lies inside the file, its type byte is not a usage-map
// bitmap's and the pager's PageOwners (when it has one) say no object uses it. A page
// that fails is left alone and counted in the pager (refusedFreePages).
#pragma once

#include <cstdint>

#include "base/status.h"
#include "jet/format/bytes.h"

namespace jet {

class Pager;

// Whether some object of the file still uses a page, whatever the free map says. The
// table layer knows the objects; the pager carries its answer to the allocator.
class PageOwners {
public:
    virtual ~PageOwners() = default;
    [[nodiscard]] virtual base::Result<bool> uses(std::uint32_t page) = 0;
    // The allocator handed the page out: used from now on.
    virtual void taken(std::uint32_t page) = 0;
    // The statement's changes were dropped: pages taken in it may be free again.
    virtual void statementDropped() = 0;
};

[[nodiscard]] base::Result<std::uint32_t> AllocatePage(Pager& pager, std::uint32_t global_free_map);

}  // namespace jet
