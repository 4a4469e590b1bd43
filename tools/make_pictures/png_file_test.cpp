/*
 * Checks the PNG writer by a round trip: a generated pattern is written with PngFile, taken apart
 * again by ReadBack and compared pixel by pixel. ReadBack walks the chunks, joins the image data,
 * unpacks the stored blocks and strips the filter bytes. It relies on Crc32 and Adler32 from the
 * code under test, so the first test pins both to known values; otherwise an error in them would
 * cancel out.
 */
#include "png_file.h"

#include <gtest/gtest.h>

#include <string_view>

namespace pictures {
namespace {

// The span points into the text and copies nothing, so the text has to outlive it; string literals
// do.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The top byte is widened before its shift, since a value of 0x80 or more shifted by 24 would not
// fit a signed int. Reading through at() makes a position past the end throw.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 |
           bytes.at(at + 3);
}

TEST(PngFile, ChecksumsMatchTheirPublishedCheckValues) {
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(Bytes("IEND")), 0xAE426082u);  // the constant tail of every PNG file
    EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
    // With no bytes the sums keep their starting values, a = 1 and b = 0.
    EXPECT_EQ(Adler32({}), 1u);
}

// Reads the file back the way a decoder does, checking every length and checksum, and
// gives the pixels.
RgbaImage ReadBack(const std::vector<std::uint8_t>& file) {
    constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    RgbaImage image;
    EXPECT_TRUE(std::equal(std::begin(kSignature), std::end(kSignature), file.begin()));
    std::vector<std::string> types;
    std::vector<std::uint8_t> stream;
    for (std::size_t at = 8; at < file.size();) {
        const std::uint32_t length = BigEndian32(file, at);
        // A chunk has 12 bytes besides its data: length, type and CRC, four each. The check comes
        // before the type, data and CRC are read, as all of those positions depend on the length.
        if (at + 12 + length > file.size()) {
            ADD_FAILURE() << "chunk runs past the end at " << at;
            // ADD_FAILURE only records the failure, so the function has to leave by itself; the
            // caller then compares against an empty image.
            return {};
        }
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        EXPECT_EQ(BigEndian32(file, at + 8 + length), Crc32(std::span(file).subspan(at + 4, 4 + length))) << type;
        const auto data = std::span(file).subspan(at + 8, length);
        if (type == "IHDR") {
            EXPECT_EQ(length, 13u);
            image.width = static_cast<int>(BigEndian32(file, at + 8));
            image.height = static_cast<int>(BigEndian32(file, at + 12));
            EXPECT_EQ(data[8], 8);  // bits per channel
            EXPECT_EQ(data[9], 6);  // RGBA
            EXPECT_EQ(data[10] | data[11] | data[12], 0);
        }
        if (type == "IDAT") stream.insert(stream.end(), data.begin(), data.end());
        types.push_back(type);
        at += 12 + length;
    }
    // The exact list also fixes the order and allows no second IDAT, though the loop above would
    // join several.
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // zlib: header, stored blocks, Adler-32 of what they hold.
    EXPECT_GE(stream.size(), 6u);
    // Two header bytes and four checksum bytes are the least a stream can have. EXPECT_GE does not
    // stop the function, so this return protects the indexing below.
    if (stream.size() < 6) return {};
    EXPECT_EQ(stream[0] & 0x0F, 8);  // deflate
    // Header bytes 0x78 0x01 read as 30721, which is 31 * 991.
    EXPECT_EQ((stream[0] << 8 | stream[1]) % 31, 0);
    std::vector<std::uint8_t> raw;
    std::size_t at = 2;
    // Only a block with the final bit ends the loop normally. If that bit is missing, the walk
    // runs into the checksum and stops at one of the bounds checks.
    for (bool last = false; !last;) {
        if (at + 5 > stream.size()) {
            ADD_FAILURE() << "stored block header runs past the end";
            return {};
        }
        last = stream[at] & 1;
        EXPECT_EQ(stream[at] & 0x06, 0) << "not a stored block";
        const unsigned len = stream[at + 1] | stream[at + 2] << 8;
        const unsigned nlen = stream[at + 3] | stream[at + 4] << 8;
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        if (at + 5 + len > stream.size()) {
            ADD_FAILURE() << "stored block runs past the end";
            return {};
        }
        raw.insert(raw.end(), stream.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   stream.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
        at += 5 + len;
    }
    // After the final block exactly the four checksum bytes may remain.
    EXPECT_EQ(at + 4, stream.size());
    EXPECT_EQ(BigEndian32(stream, at), Adler32(raw));

    const std::size_t row_size = 1 + static_cast<std::size_t>(image.width) * 4;
    EXPECT_EQ(raw.size(), row_size * static_cast<std::size_t>(image.height));
    // Leaves before the loops below, which index raw by the header's width and height without
    // further checks.
    if (raw.size() != row_size * static_cast<std::size_t>(image.height)) return {};
    for (int y = 0; y < image.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * row_size;
        EXPECT_EQ(raw[row], 0) << "filter of row " << y;
        for (int x = 0; x < image.width; ++x) {
            // In a 3x2 image rows are 13 bytes long, so pixel (2, 1) starts at 13 + 1 + 8 = 22 and
            // its alpha is byte 25, the last one.
            const std::size_t p = row + 1 + static_cast<std::size_t>(x) * 4;
            image.pixels.push_back({raw[p], raw[p + 1], raw[p + 2], raw[p + 3]});
        }
    }
    return image;
}

// Every pixel a different colour, so any misplaced byte shows.
RgbaImage Pattern(int width, int height) {
    RgbaImage image{width, height, {}};
    // Red and green alone tell the pixels apart as long as neither side exceeds 256, where the
    // casts would wrap. Red and alpha differ in every pixel, as x never equals 255 - x, so
    // swapping them would show.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)});
    return image;
}

TEST(PngFile, HoldsThePixelsRowByRowInStoredBlocks) {
    // 3x2 fits one stored block; 256x256 needs five, the last one short.
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{256, 256}}) {
        const RgbaImage image = Pattern(width, height);
        const RgbaImage back = ReadBack(PngFile(image));
        EXPECT_EQ(back.width, width);
        EXPECT_EQ(back.height, height);
        EXPECT_EQ(back.pixels, image.pixels) << width << "x" << height;
    }
}

}  // namespace
}  // namespace pictures
