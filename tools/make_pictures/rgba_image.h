// RgbaImage: pixels with straight (not premultiplied) alpha, as icons and PNG files keep them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

struct Rgba {
    std::uint8_t red, green, blue, alpha;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // rows from the top

    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace pictures
