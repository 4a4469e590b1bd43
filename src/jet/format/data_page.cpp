/*
 * Reads and edits slotted data pages in place. ReadSlots and ReadSlot check the offsets of a
 * possibly damaged page before handing out a Slot, which OverwriteRow then relies on. A fresh page
 * goes through InitDataPage first, and AppendRow adds rows downward from the page end. The
 * free-space field in the header is derived from the slot table, so the functions that add or move
 * rows store it again as their last change.
 */
#include "jet/format/data_page.h"

#include <algorithm>
#include <cstring>

namespace jet {
namespace {

namespace d = layout::data;

// Slot 0 lies at 14 and slot 3 at 14 + 2 * 3 = 20. Called with the row count, it gives the first
// byte after the table.
std::size_t SlotPosition(std::size_t row) { return d::kSlotTable + d::kSlotSize * row; }

void StoreFreeSpace(std::span<std::uint8_t> page) {
    PutU16(page, d::kFreeSpace, static_cast<std::uint16_t>(DataPageFreeSpace(ByteView(page))));
}

}  // namespace

base::Result<std::vector<Slot>> ReadSlots(ByteView page) {
    if (page.size() != layout::kPageSize) return base::Status::Corrupt("data page of wrong size");
    const std::size_t count = page.u16(d::kRowCount);
    // One more than AppendRow will create is accepted when reading: 256 rows are numbered 0 to
    // 255, which still fits the one-byte row number.
    if (count > d::kMaxRows + 1 || SlotPosition(count) > layout::kPageSize) {
        return base::Status::Corrupt("data page row count " + std::to_string(count) + " out of range");
    }
    std::vector<Slot> slots;
    slots.reserve(count);
    std::size_t end = layout::kPageSize;
    const std::size_t table_end = SlotPosition(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t raw = page.u16(SlotPosition(i));
        const std::size_t start = raw & d::kSlotOffsetMask;
        // The mask keeps 13 bits, so a stored offset can reach 8191, beyond the page. A start
        // equal to `end` is fine and means an empty row.
        if (start < table_end || start > end) {
            return base::Status::Corrupt("row " + std::to_string(i) + " has a bad offset");
        }
        // With offsets 4000 and 3900, row 0 covers 4000 to 4096 and row 1 covers 3900 to 4000.
        slots.push_back({raw, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)});
        end = start;
    }
    return slots;
}

// Checks just this slot and the one before it, so a row can be read although another slot on the
// page is damaged. ReadSlots would reject that whole page.
base::Result<Slot> ReadSlot(ByteView page, std::uint8_t row) {
    if (page.size() != layout::kPageSize) return base::Status::Corrupt("data page of wrong size");
    const std::size_t count = page.u16(d::kRowCount);
    if (count > d::kMaxRows + 1 || SlotPosition(count) > layout::kPageSize) {
        return base::Status::Corrupt("data page row count " + std::to_string(count) + " out of range");
    }
    if (row >= count) return base::Status::Corrupt("row " + std::to_string(row) + " is not on its page");
    const std::uint16_t raw = page.u16(SlotPosition(row));
    const std::size_t start = raw & d::kSlotOffsetMask;
    const std::size_t end = row == 0 ? layout::kPageSize : (page.u16(SlotPosition(row - 1u)) & d::kSlotOffsetMask);
    // The row ends where the previous one starts, which a damaged page may put past its end.
    if (start < SlotPosition(count) || start > end || end > layout::kPageSize) {
        return base::Status::Corrupt("row " + std::to_string(row) + " has a bad offset");
    }
    return Slot{raw, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end)};
}

std::uint32_t PageOwner(ByteView page) { return page.u32(d::kOwner); }

// Measures the gap between the slot table and the lowest row; an empty page gives 4096 - 14 =
// 4082. It also runs on unchecked pages, so the loop stops at the page end and an overlap counts
// as 0 instead of wrapping.
std::size_t DataPageFreeSpace(ByteView page) {
    const std::size_t count = page.u16(d::kRowCount);
    const std::size_t table_end = SlotPosition(count);
    std::size_t lowest = layout::kPageSize;
    for (std::size_t i = 0; i < count && SlotPosition(i) + 2 <= page.size(); ++i) {
        lowest = std::min<std::size_t>(lowest, page.u16(SlotPosition(i)) & d::kSlotOffsetMask);
    }
    return lowest > table_end ? lowest - table_end : 0;
}

void InitDataPage(std::span<std::uint8_t> page, std::uint32_t owner) {
    std::memset(page.data(), 0, page.size());
    page[layout::kPageTypeOffset] = layout::kPageTypeData;
    page[layout::kPageMarkerOffset] = layout::kPageMarker;
    PutU32(page, d::kOwner, owner);
    // Needs the zeroed row count from the memset above, or old slots would be counted.
    StoreFreeSpace(page);
}

// A 100-byte row on an empty page needs 102 of the 4082 free bytes. It starts at 3996, and 3996 -
// 16 = 3980 bytes stay free.
std::optional<std::uint8_t> AppendRow(std::span<std::uint8_t> page, ByteView row, std::uint16_t flags) {
    const ByteView view(page);
    const std::size_t count = view.u16(d::kRowCount);
    if (count >= d::kMaxRows || DataPageFreeSpace(view) < row.size() + d::kSlotSize) return std::nullopt;
    // Below the lowest row, not below the last slot's: in a damaged page the last
    // slot may point anywhere, even past the page.
    std::size_t top = layout::kPageSize;
    for (std::size_t i = 0; i < count; ++i) top = std::min<std::size_t>(top, view.u16(SlotPosition(i)) & d::kSlotOffsetMask);
    // Cannot go below the slot table, because the free-space test above covered the row and its
    // new slot.
    const std::size_t start = top - row.size();
    if (!row.empty()) std::memcpy(page.data() + start, row.data(), row.size());
    // Offset and flags share one value, so `flags` may use the top three bits alone; a lower bit
    // would shift the row's start.
    PutU16(page, SlotPosition(count), static_cast<std::uint16_t>(start | flags));
    PutU16(page, d::kRowCount, static_cast<std::uint16_t>(count + 1));
    StoreFreeSpace(page);
    return static_cast<std::uint8_t>(count);
}

// Bits can be set here but not cleared, and the row is not compared with the row count, so the
// caller must pass an existing one.
void AddSlotFlags(std::span<std::uint8_t> page, std::uint8_t row, std::uint16_t flags) {
    const std::uint16_t raw = ByteView(page).u16(SlotPosition(row));
    PutU16(page, SlotPosition(row), static_cast<std::uint16_t>(raw | flags));
}

void OverwriteRow(std::span<std::uint8_t> page, const Slot& slot, ByteView bytes) {
    // An equal length keeps the slot table and the free space valid without an update.
    BASE_CHECK(bytes.size() == slot.length());
    if (!bytes.empty()) std::memcpy(page.data() + slot.start, bytes.data(), bytes.size());
}

base::Status ReplaceRow(std::span<std::uint8_t> page, std::uint8_t row, ByteView bytes) {
    BASE_ASSIGN_OR_RETURN(auto slots, ReadSlots(ByteView(page)));
    if (row >= slots.size()) return base::Status::Corrupt("no row " + std::to_string(row) + " to replace");
    // Every row is copied out first, since the new layout is written over the old positions. This
    // also allows `bytes` to be a view into this page.
    std::vector<Bytes> rows;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        rows.push_back(i == row ? bytes.copy() : ByteView(page).sub(slots[i].start, slots[i].length()).copy());
    }
    std::size_t total = 0;
    for (const auto& r : rows) total += r.size();
    // Tested before the first write, so a failure leaves the page as it was.
    if (SlotPosition(rows.size()) + total > layout::kPageSize) {
        return base::Status::Unsupported("usage map no longer fits its page");
    }
    std::size_t top = layout::kPageSize;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // If rows of 100 and 50 bytes become 120 and 50, they start at 3976 and 3926.
        top -= rows[i].size();
        if (!rows[i].empty()) std::memcpy(page.data() + top, rows[i].data(), rows[i].size());
        const std::uint16_t flags = slots[i].raw & ~d::kSlotOffsetMask;
        PutU16(page, SlotPosition(i), static_cast<std::uint16_t>(top | flags));
    }
    // Clears what the old layout left between the table and the lowest row. The size test above
    // keeps this length from going negative.
    std::memset(page.data() + SlotPosition(rows.size()), 0, top - SlotPosition(rows.size()));
    StoreFreeSpace(page);
    return base::Status::Ok();
}

}  // namespace jet
