// The program's icon: a security card seen from the front, rounded, with a blue frame,
// a shaded row and column of headings, a grid of white cells and one cell marked, the one
// a login asks for; where there is room (64 pixels on) the headings carry their letters
// and numbers, and at 256 pixels the cells their values. Every size is laid out on whole
// pixels of its own, so the grid stays sharp at 16 pixels; only the rounded corners are
// smoothed (by supersampling). White cells inside a dark frame keep the card visible on
// dark and on light taskbars.
#pragma once

#include "pixel_image.h"

namespace pictures {

// The sizes the icon file holds, from the small title-bar icon to the large view of the
// file manager (the sizes at 100 % to 200 % of the small and the large system icon).
inline constexpr int kProgramIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

inline constexpr Rgba kIconFrame{0x1E, 0x4B, 0x7D, 0xFF};
inline constexpr Rgba kIconHeading{0x4A, 0x8A, 0xD4, 0xFF};
inline constexpr Rgba kIconCell{0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr Rgba kIconMarkedCell{0xF2, 0xA2, 0x2C, 0xFF};

// A square image of `size` pixels (16 to 256).
RgbaImage DrawProgramIcon(int size);

}  // namespace pictures
