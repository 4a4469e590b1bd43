// Pictures as plain pixel arrays: opaque ones for bitmaps, ones with straight (not
// premultiplied) alpha for icons and PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

struct Rgb {
    std::uint8_t red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rgba {
    std::uint8_t red, green, blue, alpha;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

template <class Pixel>
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;  // rows from the top

    Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

using Image = PixelImage<Rgb>;
using RgbaImage = PixelImage<Rgba>;

}  // namespace pictures
