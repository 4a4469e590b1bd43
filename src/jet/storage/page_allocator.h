// Hands out pages for new data, long values and index nodes: a page the global free
// map marks free inside the file, else a new page at the end. Either way its bit in
// the global map is cleared, so no other writer hands it out again.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "jet/storage/pager.h"

namespace jet {

[[nodiscard]] base::Result<std::uint32_t> AllocatePage(Pager& pager, std::uint32_t global_free_map);

}  // namespace jet
