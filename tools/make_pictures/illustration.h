// The program's pictures: the two of the card editor that show which edge of a card
// carries the letters (a small card grid with its column and row headings, the letter
// headings shaded), and the About window's banner (the program's name on a gradient
// beside such a card). Drawn here at build time, so the program carries them without
// any artwork files in the repository.
#pragma once

#include "pixel_image.h"

namespace pictures {

enum class Illustration {
    Across,  // 143x119: letters A to E over the columns, numbers 1 to 4 down the side
    Down,    // 143x118: numbers 1 to 5 over the columns, letters A to D down the side
    Banner,  // 336x88
};

inline constexpr Rgb kLetterHeading{0xCC, 0xE0, 0xFF};
inline constexpr Rgb kNumberHeading{0xE6, 0xE6, 0xE6};
inline constexpr Rgb kCell{0xFF, 0xFF, 0xFF};

Image Draw(Illustration which);

// A 24-bit Windows bitmap file of the image.
std::vector<std::uint8_t> BitmapFile(const Image& image);

}  // namespace pictures
