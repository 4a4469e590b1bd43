/*
 * Finds pages in, and changes, bitmaps kept as rows on data pages. Reading, lookup and bit changes
 * each start at MapRow, which turns a map number into the bytes of its row, and then branch on the
 * row's type byte. SetUsageMapBit and ConvertToReference call each other: an inline row that
 * cannot grow in place is rewritten with pointers, and its pages are then put back bit by bit. A
 * bitmap page taken on the way is cleared in the global free map through SetUsageMapBit too.
 */
#include "jet/storage/usage_map.h"

#include <set>

#include "jet/format/data_page.h"
#include "jet/format/layout.h"

namespace jet {
namespace {

namespace um = layout::usage_map;

// The map number packs a holder page and a row on it. The result is a view into that page, not a
// copy, and it has at least one byte, so callers read the type without a length check of their
// own.
base::Result<ByteView> MapRow(Pager& pager, std::uint32_t map) {
    BASE_ASSIGN_OR_RETURN(auto page, pager.page(PageOf(map)));
    if (page.u8(layout::kPageTypeOffset) != layout::kPageTypeData) {
        return base::Status::Corrupt("usage map " + std::to_string(PageOf(map)) + " is not on a data page");
    }
    BASE_ASSIGN_OR_RETURN(auto slot, ReadSlot(page, RowOf(map)));
    if (slot.length() < 1) return base::Status::Corrupt("empty usage map row");
    return page.sub(slot.start, slot.length());
}

// Enough bitmap pages to cover the largest file Jet allows: with 17 pointers the
// row is as long as an empty inline map, so it always fits where one was.
constexpr std::size_t kReferencePointerCount = (layout::kMaxPages + um::kBitmapPageBits - 1) / um::kBitmapPageBits;

}  // namespace

// The size check comes first because the type read and the length subtraction both rely on a whole
// header. A row that is just the header gives an empty bitmap. The bitmap borrows from `row` and
// must not outlive its bytes.
base::Result<InlineMap> DecodeInlineMap(ByteView row) {
    if (!row.fits(0, um::kInlineBitmap) || row.u8(um::kType) != um::kTypeInline) {
        return base::Status::Corrupt("not an inline usage map");
    }
    return InlineMap{row.u32(um::kInlineStart), row.sub(um::kInlineBitmap, row.size() - um::kInlineBitmap)};
}

base::Result<std::vector<std::uint32_t>> ReadUsageMap(Pager& pager, std::uint32_t map, MapKind kind) {
    const std::uint32_t limit = pager.pageCount();
    // Ok from here means "leave it out": the loops then stop at that bit, as the later bits of the
    // same bitmap stand for still higher pages.
    const auto beyond = [&](std::uint64_t page) -> base::Status {
        if (kind == MapKind::GlobalFree) return base::Status::Ok();
        return base::Status::Corrupt("usage map names page " + std::to_string(page) + " beyond the end of the file");
    };
    BASE_ASSIGN_OR_RETURN(auto row, MapRow(pager, map));
    std::vector<std::uint32_t> pages;
    const std::uint8_t type = row.u8(um::kType);
    if (type == um::kTypeInline) {
        BASE_ASSIGN_OR_RETURN(auto inline_map, DecodeInlineMap(row));
        for (std::size_t i = 0; i < inline_map.bitmap.size() * 8; ++i) {
            // A zero byte is passed over whole: 7 here and 1 from the loop lead to the first bit
            // of the next byte.
            if (i % 8 == 0 && inline_map.bitmap.u8(i / 8) == 0) {
                i += 7;
                continue;
            }
            // Bits count from the lowest up: with start 0, a first byte of 0x0C has bits 2 and 3
            // set and gives pages 2 and 3.
            if ((inline_map.bitmap.u8(i / 8) >> (i % 8)) & 1) {
                // Added in 64 bits, so that a start near the top of the 32-bit range cannot wrap
                // round to a low page that passes the limit.
                const std::uint64_t page = std::uint64_t{inline_map.start} + i;
                if (page >= limit) {
                    BASE_RETURN_IF_ERROR(beyond(page));
                    break;
                }
                pages.push_back(static_cast<std::uint32_t>(page));
            }
        }
        return pages;
    }
    if (type != um::kTypeReference) return base::Status::Corrupt("unknown usage map type");
    const std::size_t pointers = (row.size() - um::kReferencePointers) / 4;
    std::set<std::uint32_t> seen;
    for (std::size_t j = 0; j < pointers; ++j) {
        const std::uint32_t bitmap_page = row.u32(um::kReferencePointers + 4 * j);
        // No bitmap page means no page of this range is in the map. The range still counts in `j`,
        // which fixes the pages the later pointers stand for.
        if (bitmap_page == 0) continue;
        // One bitmap page under two pointers would report the same bits for two different ranges
        // of pages.
        if (!seen.insert(bitmap_page).second) return base::Status::Corrupt("usage map names a bitmap page twice");
        BASE_ASSIGN_OR_RETURN(auto bitmap, pager.page(bitmap_page));
        if (bitmap.u8(layout::kPageTypeOffset) != layout::kPageTypeMapBitmap) {
            return base::Status::Corrupt("usage map bitmap page has the wrong type");
        }
        for (std::size_t i = 0; i < um::kBitmapPageBits; ++i) {
            if (i % 8 == 0 && bitmap.u8(um::kBitmapPageData + i / 8) == 0) {
                i += 7;
                continue;
            }
            if ((bitmap.u8(um::kBitmapPageData + i / 8) >> (i % 8)) & 1) {
                const std::uint64_t page = j * um::kBitmapPageBits + i;
                if (page >= limit) {
                    BASE_RETURN_IF_ERROR(beyond(page));
                    break;
                }
                pages.push_back(static_cast<std::uint32_t>(page));
            }
        }
    }
    return pages;
}

// Unlike ReadUsageMap this does not compare with the page count, so the global free map can answer
// true for a page past the end. A page the map does not cover is simply not in it.
base::Result<bool> UsageMapContains(Pager& pager, std::uint32_t map, std::uint32_t page) {
    BASE_ASSIGN_OR_RETURN(auto row, MapRow(pager, map));
    if (row.u8(um::kType) == um::kTypeInline) {
        BASE_ASSIGN_OR_RETURN(auto decoded, DecodeInlineMap(row));
        // Must come before the subtraction, which is unsigned and would wrap.
        if (page < decoded.start) return false;
        const std::size_t bit = page - decoded.start;
        return bit / 8 < decoded.bitmap.size() && ((decoded.bitmap.u8(bit / 8) >> (bit % 8)) & 1) != 0;
    }
    const std::size_t j = page / um::kBitmapPageBits;
    const std::size_t bit = page % um::kBitmapPageBits;
    if (!row.fits(um::kReferencePointers + 4 * j, 4)) return false;
    const std::uint32_t bitmap_page = row.u32(um::kReferencePointers + 4 * j);
    if (bitmap_page == 0) return false;
    BASE_ASSIGN_OR_RETURN(auto bitmap, pager.page(bitmap_page));
    return ((bitmap.u8(um::kBitmapPageData + bit / 8) >> (bit % 8)) & 1) != 0;
}

base::Status SetUsageMapBit(Pager& pager, std::uint32_t global_free_map, std::uint32_t map, std::uint32_t page,
                            bool value, bool new_bits_set) {
    BASE_ASSIGN_OR_RETURN(auto row, MapRow(pager, map));
    // Edits go to a copy; the holder page changes when the row is written back.
    Bytes bytes = row.copy();
    if (bytes[um::kType] == um::kTypeReference) {
        const std::size_t j = page / um::kBitmapPageBits;
        const std::size_t bit = page % um::kBitmapPageBits;
        // The whole pointer must lie inside the row, since a reference row is not lengthened here.
        if (um::kReferencePointers + 4 * (j + 1) > bytes.size()) return base::Status::Unsupported("page beyond reference map");
        std::uint32_t bitmap_page = ByteView(bytes).u32(um::kReferencePointers + 4 * j);
        if (bitmap_page == 0) {
            if (!value) return base::Status::Ok();
            // The new page gets its type before the check further down looks at it.
            BASE_ASSIGN_OR_RETURN(bitmap_page, pager.appendPage());
            BASE_ASSIGN_OR_RETURN(auto fresh, pager.mutablePage(bitmap_page));
            fresh[layout::kPageTypeOffset] = layout::kPageTypeMapBitmap;
            fresh[layout::kPageMarkerOffset] = layout::kPageMarker;
            PutU32(bytes, um::kReferencePointers + 4 * j, bitmap_page);
            BASE_ASSIGN_OR_RETURN(auto holder, pager.mutablePage(PageOf(map)));
            // The row with the new pointer is stored before the global map is changed. When `map`
            // is the global map itself, the nested call reads the row again and must find the
            // pointer there.
            BASE_RETURN_IF_ERROR(ReplaceRow(holder, RowOf(map), bytes));
            // The global map may count pages beyond the old end as free; this one is taken.
            BASE_RETURN_IF_ERROR(SetUsageMapBit(pager, global_free_map, global_free_map, bitmap_page, false));
        }
        BASE_ASSIGN_OR_RETURN(auto existing, pager.page(bitmap_page));
        // A damaged map could name any page; setting bits there would damage it too.
        if (existing.u8(layout::kPageTypeOffset) != layout::kPageTypeMapBitmap) {
            return base::Status::Corrupt("usage map bitmap page has the wrong type");
        }
        BASE_ASSIGN_OR_RETURN(auto target, pager.mutablePage(bitmap_page));
        std::uint8_t& b = target[um::kBitmapPageData + bit / 8];
        b = value ? (b | (1u << (bit % 8))) : (b & ~(1u << (bit % 8)));
        return base::Status::Ok();
    }
    BASE_ASSIGN_OR_RETURN(auto decoded, DecodeInlineMap(bytes));
    const std::uint32_t start = decoded.start;
    // The window grows at its upper end; the start page stays as it is.
    if (page < start) return base::Status::Unsupported("page below the inline usage map's window");
    const std::size_t bit = page - start;
    const std::size_t needed = um::kInlineBitmap + bit / 8 + 1;
    bool grown = false;
    if (needed > bytes.size()) {
        // Where new bits start as set, an uncovered page counts as set, so clearing it has to grow
        // the map and record the zero.
        if (!value && !new_bits_set) return base::Status::Ok();  // already clear
        // The bitmap grows in steps of four bytes: page 690 with start 0 is in byte 86, which
        // needs 87 bytes and gets 88.
        const std::size_t new_size = um::kInlineBitmap + ((bit / 8 + 1 + 3) / 4) * 4;
        bytes.resize(new_size, new_bits_set ? 0xFF : 0x00);
        grown = true;
    }
    std::uint8_t& b = bytes[um::kInlineBitmap + bit / 8];
    const std::uint8_t before = b;
    b = value ? (b | (1u << (bit % 8))) : (b & ~(1u << (bit % 8)));
    // An unchanged byte leaves the holder page unwritten; a grown row is stored regardless, for
    // its new length.
    if (!grown && b == before) return base::Status::Ok();
    BASE_ASSIGN_OR_RETURN(auto holder, pager.mutablePage(PageOf(map)));
    if (grown) {
        if (ReplaceRow(holder, RowOf(map), bytes).ok()) return base::Status::Ok();
        // `decoded` viewed the bytes before they grew; decode them again.
        BASE_ASSIGN_OR_RETURN(auto grown_map, DecodeInlineMap(bytes));
        BASE_RETURN_IF_ERROR(ConvertToReference(pager, global_free_map, map, grown_map));
        // The row is a reference now, so this call takes the other branch and cannot come back
        // here. It is needed for a page past the end of the file, which the conversion leaves out.
        return SetUsageMapBit(pager, global_free_map, map, page, value, new_bits_set);
    }
    // The length is unchanged here, so the row is overwritten where it lies.
    BASE_ASSIGN_OR_RETURN(auto slot, ReadSlot(ByteView(holder), RowOf(map)));
    OverwriteRow(holder, slot, bytes);
    return base::Status::Ok();
}

base::Status ConvertToReference(Pager& pager, std::uint32_t global_free_map, std::uint32_t map, const InlineMap& old) {
    // The old bits live in the holder page, which the rewrite below replaces.
    const std::uint32_t start = old.start;
    const Bytes bitmap = old.bitmap.copy();
    // All pointers start at zero; SetUsageMapBit adds a bitmap page at the first set bit of a
    // range.
    Bytes row(um::kReferencePointers + 4 * kReferencePointerCount, 0);
    row[um::kType] = um::kTypeReference;
    BASE_ASSIGN_OR_RETURN(auto holder, pager.mutablePage(PageOf(map)));
    // The reference row must be in place before the loop, because SetUsageMapBit reads the row
    // afresh and would otherwise edit the inline map.
    BASE_RETURN_IF_ERROR(ReplaceRow(holder, RowOf(map), row));
    // Only pages that exist: the global map's bits beyond the end mean nothing here,
    // a reference map leaves pages past its bitmaps out.
    for (std::size_t i = 0; i < bitmap.size() * 8; ++i) {
        const std::uint64_t page = std::uint64_t{start} + i;
        if (page >= pager.pageCount()) break;
        if (((bitmap[i / 8] >> (i % 8)) & 1) == 0) continue;
        BASE_RETURN_IF_ERROR(SetUsageMapBit(pager, global_free_map, map, static_cast<std::uint32_t>(page), true));
    }
    return base::Status::Ok();
}

Bytes EmptyInlineMap() {
    Bytes row(um::kInlineBitmap + um::kInlineBitmapBytes, 0);
    row[um::kType] = um::kTypeInline;
    return row;
}

}  // namespace jet
