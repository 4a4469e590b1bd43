#include "illustration.h"

#include <gtest/gtest.h>

namespace pictures {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(Illustration, HasItsSizeAndShadesTheLetterHeadings) {
    const struct {
        Illustration which;
        int width, height;
        Rgb top_heading, side_heading;
    } cases[] = {
        {Illustration::Across, 143, 119, kLetterHeading, kNumberHeading},
        {Illustration::Down, 143, 118, kNumberHeading, kLetterHeading},
    };
    for (const auto& c : cases) {
        const Image image = Draw(c.which);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.width * c.height));
        // Just inside the heading cells' corners, clear of lines and ink.
        EXPECT_EQ(image.at(25, 2), c.top_heading);
        EXPECT_EQ(image.at(2, 21), c.side_heading);
        EXPECT_EQ(image.at(c.width - 3, c.height - 3), kCell);
    }
}

TEST(Illustration, BannerFillsTheAboutWindowsPictureBoxWithAGradientAndACard) {
    const Image banner = Draw(Illustration::Banner);
    ASSERT_EQ(banner.width, 336);
    ASSERT_EQ(banner.height, 88);
    // Blue, darker on the left than on the right, behind the name.
    const Rgb left = banner.at(1, 86);
    const Rgb right = banner.at(334, 86);
    EXPECT_GT(left.blue, left.red);
    EXPECT_LT(left.blue, right.blue);
    EXPECT_EQ(banner.at(39, 30), (Rgb{0xFF, 0xFF, 0xFF}));  // the stem of the name's T
    EXPECT_EQ(banner.at(226 + 25, 10 + 2), kLetterHeading);  // the card's letter row
}

TEST(Illustration, BitmapFileHoldsBottomUpRowsPaddedToFourBytes) {
    const Image image = Draw(Illustration::Down);
    const std::vector<std::uint8_t> file = BitmapFile(image);
    const std::uint32_t row_size = (143 * 3 + 3) & ~3u;  // 432
    ASSERT_EQ(file.size(), 54 + row_size * 118);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(Read32(file, 2), file.size());
    EXPECT_EQ(Read32(file, 10), 54u);
    EXPECT_EQ(Read32(file, 18), 143u);
    EXPECT_EQ(Read32(file, 22), 118u);
    EXPECT_EQ(file[28], 24);
    // The first stored row is the picture's bottom row; blue comes first.
    const Rgb bottom_left = image.at(1, 117);
    EXPECT_EQ(file[54 + 3], bottom_left.blue);
    EXPECT_EQ(file[54 + 5], bottom_left.red);
    const Rgb top_right = image.at(142, 0);
    const std::size_t last_row = 54 + row_size * 117;
    EXPECT_EQ(file[last_row + 142 * 3 + 2], top_right.red);
}

}  // namespace
}  // namespace pictures
