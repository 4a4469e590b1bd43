// Data pages: a header, a slot table growing up from the front and rows packed down
// from the end. Row i spans from its slot's offset to the previous slot's offset (or
// the page end for row 0). Readers validate the whole slot table before using it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/format/layout.h"

namespace jet {

struct Slot {
    std::uint16_t raw = 0;
    std::uint16_t start = 0;
    std::uint16_t end = 0;

    std::size_t length() const noexcept { return end - start; }
    bool hidden() const noexcept { return (raw & layout::data::kSlotHidden) != 0; }
    bool pointer() const noexcept { return (raw & layout::data::kSlotPointer) != 0; }
    bool deleted() const noexcept { return (raw & layout::data::kSlotDeleted) == layout::data::kSlotDeleted; }
};

// Every slot of a data page, checked: count fits the page, offsets in range and
// non-increasing.
[[nodiscard]] base::Result<std::vector<Slot>> ReadSlots(ByteView page);
[[nodiscard]] base::Result<Slot> ReadSlot(ByteView page, std::uint8_t row);

std::uint32_t PageOwner(ByteView page);

// Bytes left for new rows, each with its two-byte slot.
std::size_t DataPageFreeSpace(ByteView page);

void InitDataPage(std::span<std::uint8_t> page, std::uint32_t owner);

// Appends a row with `flags` in its slot; the row number, or nothing when the page
// lacks room or slots.
std::optional<std::uint8_t> AppendRow(std::span<std::uint8_t> page, ByteView row, std::uint16_t flags = 0);

// ORs flags into an existing slot.
void AddSlotFlags(std::span<std::uint8_t> page, std::uint8_t row, std::uint16_t flags);

// Writes `bytes` over a row of exactly that length.
void OverwriteRow(std::span<std::uint8_t> page, const Slot& slot, ByteView bytes);

// Replaces one row with bytes of another length, re-laying the rows below it; slot
// numbers stay. Fails when the page lacks room.
[[nodiscard]] base::Status ReplaceRow(std::span<std::uint8_t> page, std::uint8_t row, ByteView bytes);

}  // namespace jet
