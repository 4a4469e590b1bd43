#include "program_icon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pictures {
namespace {

bool Shows(const RgbaImage& image, Rgba colour) {
    return std::find(image.pixels.begin(), image.pixels.end(), colour) != image.pixels.end();
}

TEST(ProgramIcon, EverySizeShowsTheWholeCardOnATransparentGround) {
    for (int size : kProgramIconSizes) {
        SCOPED_TRACE(size);
        const RgbaImage image = DrawProgramIcon(size);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(size * size));
        // Rounded corners: the image's corners are see-through.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{0, size - 1}})
            EXPECT_EQ(image.at(x, y).alpha, 0);
        // The card's parts, each in its own colour, at full strength somewhere.
        for (const Rgba part : {kIconFrame, kIconHeading, kIconCell, kIconMarkedCell}) EXPECT_TRUE(Shows(image, part));
        // Wide enough to read: an opaque row across nearly the whole width.
        const int middle = size / 2;
        int opaque = 0;
        for (int x = 0; x < size; ++x) opaque += image.at(x, middle).alpha == 0xFF;
        EXPECT_GE(opaque, size - size / 8);
        // Smoothed edges: some pixels are partly covered.
        EXPECT_TRUE(std::any_of(image.pixels.begin(), image.pixels.end(),
                                [](Rgba p) { return p.alpha > 0 && p.alpha < 0xFF; }));
    }
}

}  // namespace
}  // namespace pictures
