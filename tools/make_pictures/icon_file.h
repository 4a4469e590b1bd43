// IconFile: square RGBA images as one Windows .ico file, the form a resource script's
// ICON statement takes. Images below 256 pixels are 32-bit bitmaps with alpha (and the
// 1-bit mask older readers want); the 256-pixel one is a PNG, as Windows expects there.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pixel_image.h"

namespace pictures {

// The layout of the file's directory.
inline constexpr std::size_t kIconHeaderSize = 6;
inline constexpr std::size_t kIconEntrySize = 16;
inline constexpr std::uint16_t kIconType = 1;
// From this size on an image is stored as PNG.
inline constexpr int kPngIconSize = 256;

// Every image square, at most 256 pixels wide, and no two of the same size.
std::vector<std::uint8_t> IconFile(std::span<const RgbaImage> images);

}  // namespace pictures
