// Small facts about code page 936 byte texts that several components need.
#pragma once

#include <cstddef>
#include <string_view>

namespace base::gbk {

// A byte in 0x81..0xFE starts a double-byte character when another byte follows.
constexpr bool IsLeadByte(unsigned char byte) noexcept { return byte >= 0x81 && byte <= 0xFE; }

// Length in bytes of the character that starts at `pos` (1 or 2).
constexpr std::size_t CharLength(std::string_view text, std::size_t pos) noexcept {
    return (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

}  // namespace base::gbk
