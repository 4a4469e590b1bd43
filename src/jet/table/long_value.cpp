/*
 * Stores and reads long values: each becomes a field holding a descriptor (length, kind, pointer),
 * with the bytes after it, in one LVAL row, or in linked LVAL rows. WriteLongValue picks the form
 * by size and places rows through AppendLongValueRow, which finds room with the column's usage
 * maps. LongValueBytes is the reverse; it knows nothing of pages and gets rows from a fetcher,
 * either straight from the pager or through a window of pages. Both fetchers pass their page to
 * LongValueRow, which checks its type and owner before taking the row.
 */
#include "jet/table/long_value.h"

#include <memory>
#include <set>

#include "jet/format/data_page.h"
#include "jet/format/layout.h"
#include "jet/storage/page_allocator.h"
#include "jet/storage/page_window.h"
#include "jet/storage/usage_map.h"

namespace jet {
namespace {

namespace lv = layout::long_value;

Bytes Descriptor(std::size_t length, std::uint8_t kind, std::uint32_t pointer) {
    Bytes d(lv::kDescriptorSize, 0);
    PutU24(d, lv::kLength, static_cast<std::uint32_t>(length));
    d[lv::kKind] = kind;
    PutU32(d, lv::kPointer, pointer);
    return d;
}

// Appends one LVAL row on a page of the column with room, or on a new page.
base::Result<std::uint32_t> AppendLongValueRow(Pager& pager, std::uint32_t global_free_map, const LongValueMaps& maps,
                                               ByteView row) {
    // The free map is only a hint: pages it lists are checked again for type, owner and room
    // before use.
    BASE_ASSIGN_OR_RETURN(auto candidates, ReadUsageMap(pager, maps.free_map));
    for (std::uint32_t page : candidates) {
        BASE_ASSIGN_OR_RETURN(auto view, pager.page(page));
        if (view.u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(view) != layout::data::kLongValueOwner) {
            continue;
        }
        // A row costs its bytes plus a slot entry, and the page's row count has a limit of its
        // own, so both must hold; that is why the append below may be checked rather than handled.
        if (DataPageFreeSpace(view) >= row.size() + layout::data::kSlotSize &&
            view.u16(layout::data::kRowCount) < layout::data::kMaxRows) {
            BASE_ASSIGN_OR_RETURN(auto target, pager.mutablePage(page));
            auto added = AppendRow(target, row);
            BASE_CHECK(added.has_value());
            return MakePageRow(page, *added);
        }
        // Too full for this value; later values go elsewhere too, as Jet does.
        BASE_RETURN_IF_ERROR(SetUsageMapBit(pager, global_free_map, maps.free_map, page, false));
    }
    BASE_ASSIGN_OR_RETURN(auto page, AllocatePage(pager, global_free_map));
    BASE_ASSIGN_OR_RETURN(auto target, pager.mutablePage(page));
    InitDataPage(target, layout::data::kLongValueOwner);
    auto added = AppendRow(target, row);
    BASE_CHECK(added.has_value());
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager, global_free_map, maps.owned_map, page, true));
    // Measured after the row went in. Values up to kMaxInline stay in the table row, so a page
    // with no more room than that could not take a value as a single row and is not offered again.
    const bool room_left = DataPageFreeSpace(ByteView(target)) > lv::kMaxInline;
    BASE_RETURN_IF_ERROR(SetUsageMapBit(pager, global_free_map, maps.free_map, page, room_left));
    return MakePageRow(page, *added);
}

}  // namespace

// Returns a view into `field`, into the fetched row or into `chain`, so the caller must keep the
// matching one alive. Lengths come from the file and are checked against the bytes at hand before
// any view is cut.
base::Result<ByteView> LongValueBytes(ByteView field, const LongValueRowFetcher& fetch, Bytes& chain) {
    if (!field.fits(0, lv::kDescriptorSize)) return base::Status::Corrupt("long value descriptor cut short");
    const std::size_t length = field.u24(lv::kLength);
    const std::uint8_t kind = field.u8(lv::kKind);
    const std::uint32_t pointer = field.u32(lv::kPointer);
    if (kind == lv::kKindInline) {
        if (!field.fits(lv::kDescriptorSize, length)) return base::Status::Corrupt("inline long value cut short");
        return field.sub(lv::kDescriptorSize, length);
    }
    if (kind == lv::kKindSingle) {
        BASE_ASSIGN_OR_RETURN(auto row, fetch(pointer));
        if (row.size() < length) return base::Status::Corrupt("long value row shorter than its value");
        // The row may be longer than the value; the descriptor's length decides.
        return row.sub(0, length);
    }
    if (kind != lv::kKindChain) return base::Status::Corrupt("unknown long value kind");
    chain.clear();
    chain.reserve(length);
    // Catches a chain that returns to an earlier row. Without it, rows holding a pointer and no
    // data would add nothing to `chain` and could keep the loop going forever.
    std::set<std::uint32_t> visited;
    std::uint32_t next = pointer;
    // Ends on the length, not on a zero pointer: a zero is an error only while bytes are still
    // missing, and a pointer left after the last needed byte is not followed.
    while (chain.size() < length) {
        if (next == 0) return base::Status::Corrupt("long value chain ends early");
        if (!visited.insert(next).second) return base::Status::Corrupt("long value chain loops");
        BASE_ASSIGN_OR_RETURN(auto row, fetch(next));
        if (row.size() < layout::data::kPointerSize) return base::Status::Corrupt("long value chunk too short");
        next = row.u32(0);
        // Each row starts with the pointer to the next, so its data is the rest. The cap drops
        // surplus bytes in the last row: with 10 bytes missing and 50 in the row, 10 are taken.
        const std::size_t take = std::min(row.size() - layout::data::kPointerSize, length - chain.size());
        AppendBytes(chain, row.sub(layout::data::kPointerSize, take));
    }
    return ByteView(chain.data(), chain.size());
}

base::Result<Bytes> ReadLongValue(ByteView field, const LongValueRowFetcher& fetch) {
    Bytes chain;
    BASE_ASSIGN_OR_RETURN(const ByteView data, LongValueBytes(field, fetch, chain));
    // A view into `chain` means the bytes are already owned here and can be returned as they are;
    // otherwise they belong to the field or the fetcher and need a copy.
    if (data.data() == chain.data()) return chain;
    return data.copy();
}

namespace {

base::Result<ByteView> LongValueRow(ByteView page, std::uint32_t page_row) {
    if (page.u8(layout::kPageTypeOffset) != layout::kPageTypeData || PageOwner(page) != layout::data::kLongValueOwner) {
        return base::Status::Corrupt("long value points to page " + std::to_string(PageOf(page_row)) + ", not an LVAL page");
    }
    BASE_ASSIGN_OR_RETURN(auto slot, ReadSlot(page, RowOf(page_row)));
    return page.sub(slot.start, slot.length());
}

}  // namespace

LongValueRowFetcher PagerLongValueFetcher(Pager& pager) {
    // Holds the pager by reference, so the pager must outlive the fetcher.
    return [&pager](std::uint32_t page_row) -> base::Result<ByteView> {
        BASE_ASSIGN_OR_RETURN(auto page, pager.page(PageOf(page_row)));
        return LongValueRow(page, page_row);
    };
}

LongValueRowFetcher BufferedLongValueFetcher(Pager& pager) {
    constexpr std::uint32_t kRunPages = 32;
    // Shared because std::function copies its target: copies of the fetcher then use one window,
    // and a fetch through one of them can end the view another returned.
    auto window = std::make_shared<PageWindow>(pager, kRunPages);
    return [window](std::uint32_t page_row) -> base::Result<ByteView> {
        if (PageOf(page_row) == 0) return base::Status::Corrupt("long value points to page 0");
        BASE_ASSIGN_OR_RETURN(const ByteView page, window->page(PageOf(page_row)));
        return LongValueRow(page, page_row);
    };
}

// `maps` may be null as long as the value fits inline; only the forms that need LVAL pages ask for
// it.
base::Result<Bytes> WriteLongValue(Pager& pager, std::uint32_t global_free_map, const LongValueMaps* maps, ByteView data) {
    if (data.size() > lv::kMaxLength) return base::Status::InvalidArgument("long value too long");
    if (data.size() <= lv::kMaxInline) {
        Bytes field = Descriptor(data.size(), lv::kKindInline, 0);
        AppendBytes(field, data);
        return field;
    }
    if (maps == nullptr) return base::Status::Unsupported("long value column has no usage maps");
    if (data.size() <= lv::kMaxSingle) {
        BASE_ASSIGN_OR_RETURN(auto at, AppendLongValueRow(pager, global_free_map, *maps, data));
        return Descriptor(data.size(), lv::kKindSingle, at);
    }
    // Chunks are written last to first so each knows where the next one lives.
    std::uint32_t next = 0;
    // Rounds up, so a partial last chunk counts. A value of 2 * kChainChunk + 1 bytes makes 3
    // chunks: the one at i = 2 holds 1 byte and pointer 0, those at i = 1 and i = 0 are full and
    // point onward.
    const std::size_t chunks = (data.size() + lv::kChainChunk - 1) / lv::kChainChunk;
    for (std::size_t i = chunks; i-- > 0;) {
        const std::size_t start = i * lv::kChainChunk;
        const std::size_t size = std::min(lv::kChainChunk, data.size() - start);
        Bytes row;
        AppendU32(row, next);
        AppendBytes(row, data.sub(start, size));
        BASE_ASSIGN_OR_RETURN(next, AppendLongValueRow(pager, global_free_map, *maps, row));
    }
    // After the loop `next` is the row of chunk 0, where reading starts.
    return Descriptor(data.size(), lv::kKindChain, next);
}

}  // namespace jet
