/*
 * Reads back the bytes that IconFile writes and compares them with the source images. Square makes
 * images with known pixels, Read16 and Read32 decode little-endian numbers, and Directory turns
 * the file's header and entries into Entry records. One test follows the directory over three
 * sizes, the other goes into the pixel and mask rows of a single bitmap.
 */
#include "icon_file.h"

#include <gtest/gtest.h>

namespace pictures {
namespace {

// at() throws when an offset lies outside the file, so a wrong offset fails the test instead of
// reading stray memory.
std::uint32_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// Opaque except for a transparent first column; every pixel different.
RgbaImage Square(int size) {
    RgbaImage image{size, size, {}};
    // Rows are appended from the top, x running fastest. Coordinates are stored as colour bytes,
    // which keeps pixels distinct up to a size of 256.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.pixels.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x5A,
                                    static_cast<std::uint8_t>(x == 0 ? 0 : 0xFF)});
    return image;
}

// One directory entry, with the byte and 16-bit fields widened to 32 bits for easy comparison.
struct Entry {
    std::uint32_t width, height, planes, bits, size, offset;
};

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
std::vector<Entry> Directory(const std::vector<std::uint8_t>& file) {
    EXPECT_EQ(Read16(file, 0), 0u);
    EXPECT_EQ(Read16(file, 2), kIconType);
    std::vector<Entry> entries;
    for (std::uint32_t i = 0; i < Read16(file, 4); ++i) {
        const std::size_t at = kIconHeaderSize + i * kIconEntrySize;
        entries.push_back({file.at(at), file.at(at + 1), Read16(file, at + 4), Read16(file, at + 6),
                           Read32(file, at + 8), Read32(file, at + 12)});
        EXPECT_EQ(file.at(at + 2) | file.at(at + 3), 0) << "palette size and reserved byte";
    }
    return entries;
}

TEST(IconFile, ItsDirectoryPointsAtEachImageInTurn) {
    // Two sizes below kPngIconSize are stored as bitmaps, and 256 takes the PNG path.
    const std::vector<RgbaImage> images{Square(16), Square(33), Square(256)};
    const std::vector<std::uint8_t> file = IconFile(images);
    const std::vector<Entry> entries = Directory(file);
    ASSERT_EQ(entries.size(), 3u);
    // The image data starts right after the directory: 6 + 3 * 16 = 54.
    std::uint32_t expected_offset = kIconHeaderSize + 3 * kIconEntrySize;
    const std::uint32_t expected_width[] = {16, 33, 0};  // 256 is written as 0
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].width, expected_width[i]);
        EXPECT_EQ(entries[i].height, expected_width[i]);
        EXPECT_EQ(entries[i].planes, 1u);
        EXPECT_EQ(entries[i].bits, 32u);
        EXPECT_EQ(entries[i].offset, expected_offset);
        expected_offset += entries[i].size;
    }
    // After the last entry the running offset must equal the file size, so there are no gaps
    // between images and no bytes left over.
    EXPECT_EQ(expected_offset, file.size());
    // The largest is a PNG file.
    EXPECT_EQ(Read32(file, entries[2].offset), 0x474E5089u);
}

TEST(IconFile, BitmapsHoldBottomUpBgraRowsAndAMaskOfTheTransparentPixels) {
    // 33 pixels: mask rows of two 32-bit words, the second holding one bit.
    const RgbaImage image = Square(33);
    const std::vector<std::uint8_t> file = IconFile(std::span(&image, 1));
    const Entry entry = Directory(file).at(0);
    const std::size_t at = entry.offset;
    EXPECT_EQ(Read32(file, at), 40u);
    EXPECT_EQ(Read32(file, at + 4), 33u);
    EXPECT_EQ(Read32(file, at + 8), 66u);  // colour and mask
    EXPECT_EQ(Read16(file, at + 14), 32u);
    EXPECT_EQ(Read32(file, at + 16), 0u);
    const std::size_t colour = at + 40;
    // A colour row is 33 * 4 = 132 bytes, already a multiple of four, so it has no padding.
    const std::size_t mask = colour + 33 * 33 * 4;
    // 33 mask bits round up to 64, which is 8 bytes a row.
    const std::size_t mask_row = 8;
    ASSERT_EQ(entry.size, 40 + 33 * 33 * 4 + mask_row * 33);
    ASSERT_EQ(file.size(), at + entry.size);
    // The samples are a transparent pixel in the top row, an opaque one in the bottom row, and one
    // in the last column, whose mask bit lies in the second word.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 32}, std::pair{32, 1}}) {
        // Row 32 is stored first and row 0 last, in the colour rows and the mask alike.
        const std::size_t stored_row = static_cast<std::size_t>(32 - y);
        const std::size_t p = colour + (stored_row * 33 + static_cast<std::size_t>(x)) * 4;
        const Rgba pixel = image.at(x, y);
        // Stored as blue, green, red, alpha, hence the indices 2, 1, 0, 3.
        EXPECT_EQ((Rgba{file[p + 2], file[p + 1], file[p], file[p + 3]}), pixel) << x << "," << y;
        // The leftmost pixel is the highest bit: x = 32 is bit 0x80 of byte 4 in its row.
        const bool masked = file[mask + stored_row * mask_row + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8));
        EXPECT_EQ(masked, pixel.alpha == 0) << x << "," << y;
    }
    // Padding bits of the mask rows stay clear.
    EXPECT_EQ(file[mask + 4] & 0x7F, 0);
}

}  // namespace
}  // namespace pictures
