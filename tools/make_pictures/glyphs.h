// A 5x7 pixel font for the characters the pictures and the icon write: digits and the
// capital letters they use.
#pragma once

#include <array>
#include <cstdint>

namespace pictures {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// One five-bit row per line from the top, the leftmost pixel in bit 4; nullptr for a
// character the font lacks.
const std::array<std::uint8_t, kGlyphHeight>* GlyphRows(char c);

}  // namespace pictures
