// Usage maps: which pages belong to an object (or, for the global map, which pages
// are free). A map is a row on a holder page, either inline (start page + bitmap) or
// a reference to bitmap pages. Reading accepts both; writing grows inline maps in
// place and sets bits on existing or new bitmap pages of reference maps.
#pragma once

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/storage/pager.h"

namespace jet {

// The pages whose bits are set, ascending. An object's map that names a page beyond
// the end of the file is Corrupt (the file was cut short); the global free map marks
// those pages free by design, and they are left out.
enum class MapKind { Object, GlobalFree };
[[nodiscard]] base::Result<std::vector<std::uint32_t>> ReadUsageMap(Pager& pager, std::uint32_t map,
                                                                    MapKind kind = MapKind::Object);

[[nodiscard]] base::Result<bool> UsageMapContains(Pager& pager, std::uint32_t map, std::uint32_t page);

// Decodes one map row without following reference pages (for checks and fuzzing).
struct InlineMap {
    std::uint32_t start = 0;
    ByteView bitmap;
};
[[nodiscard]] base::Result<InlineMap> DecodeInlineMap(ByteView row);

// Sets or clears the bit of `page`. `new_bits_set` is what bits that the map must
// newly cover start as (the global free map counts pages beyond the end as free).
// An inline map that outgrows its holder page becomes a reference map; the bitmap
// pages that takes are marked used in `global_free_map`.
[[nodiscard]] base::Status SetUsageMapBit(Pager& pager, std::uint32_t global_free_map, std::uint32_t map,
                                          std::uint32_t page, bool value, bool new_bits_set = false);

// Rewrites an inline map as a reference map holding the same pages.
[[nodiscard]] base::Status ConvertToReference(Pager& pager, std::uint32_t global_free_map, std::uint32_t map,
                                              const InlineMap& old);

// An empty inline map row as Jet writes it: start 0, 512 pages.
Bytes EmptyInlineMap();

}  // namespace jet
