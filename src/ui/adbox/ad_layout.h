// Where the pieces of an advertisement page go in the box: left to right, a new line at
// each line break and wherever the next piece does not fit. Text wraps at a blank, or
// between any two characters when a run has none (Chinese); a link is never split, and
// one wider than the box is cut at its right edge. What falls below the box is left
// out: the box does not scroll. Measures are pixels; texts are code page 936 bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/adbox/ad_page.h"

namespace adbox {

struct PlacedPiece {
    bool link = false;
    std::string text;
    std::string address;  // links only
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const PlacedPiece&) const = default;
};

struct BoxMetrics {
    int width = 0;
    int height = 0;
    int line_height = 0;
    std::function<int(std::string_view)> text_width;  // of one line of text
};

[[nodiscard]] std::vector<PlacedPiece> LayOut(const AdPage& page, const BoxMetrics& box);

}  // namespace adbox
