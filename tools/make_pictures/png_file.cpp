/*
 * Builds a complete PNG file in memory. PngFile lays the pixels out as rows, each led by a filter
 * byte, wraps them in a zlib stream and frames header, stream and end mark as chunks behind the
 * signature. The two checksums cover different bytes: the CRC guards each chunk as written, the
 * Adler-32 the row data before it is cut into blocks. Nothing is shared between calls but the CRC
 * table, which is built once and then only read.
 */
#include "png_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pictures {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint8_t kNoFilter = 0;
// zlib header: deflate with a 32 KiB window, no dictionary, the check bits making it a
// multiple of 31.
constexpr std::uint8_t kZlibHeader[] = {0x78, 0x01};
// A stored block gives its length in 16 bits, so longer data has to be split.
constexpr std::size_t kLargestStoredBlock = 0xFFFF;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {  // big-endian
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length field counts the data alone, while the CRC also takes in the four type letters.
// typed_from marks where those letters start, past the length. With empty data, as for IEND, the
// length is 0 and the CRC covers just the type.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typed_from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(std::span(out).subspan(typed_from)));
}

std::vector<std::uint8_t> StoredZlibStream(std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t> stream(std::begin(kZlibHeader), std::end(kZlibHeader));
    std::size_t at = 0;
    // The body runs once even for empty input, because a deflate stream needs a block with the
    // final bit set. For a 256x256 image raw holds 256 * (1 + 1024) = 262400 bytes: four blocks of
    // 65535 and a last one of 260.
    do {
        const std::size_t length = std::min(kLargestStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        stream.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        const auto len = static_cast<std::uint16_t>(length);
        // The length is followed by its complement, both low byte first, unlike the big-endian PNG
        // fields. A length of 260 (0x0104) is written as 04 01 FB FE.
        const auto nlen = static_cast<std::uint16_t>(~len);
        stream.insert(stream.end(), {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                                     static_cast<std::uint8_t>(nlen), static_cast<std::uint8_t>(nlen >> 8)});
        stream.insert(stream.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                      raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    Put32(stream, Adler32(raw));
    return stream;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    // Entry n is the effect of shifting the byte n through the reflected polynomial, lowest bit
    // first, so the loop below handles a whole byte per step.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : bytes) {
        // Reducing at every byte keeps both sums below 65521, so neither can overflow and each
        // fits its 16-bit half of the result. The single byte 0x61 gives a = 98, b = 98 and so
        // 0x00620062.
        a = (a + byte) % kModulus;
        b = (b + a) % kModulus;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t> PngFile(const RgbaImage& image) {
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(image.width));
    Put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {kBitDepth, kColourTypeRgba, 0 /* deflate */, 0 /* adaptive filters */,
                                 0 /* not interlaced */});

    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (1 + static_cast<std::size_t>(image.width) * 4));
    for (int y = 0; y < image.height; ++y) {
        // Every row needs its own filter byte, even when unfiltered; a 3x2 image therefore takes 2
        // * (1 + 12) = 26 bytes.
        raw.push_back(kNoFilter);
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            raw.insert(raw.end(), {p.red, p.green, p.blue, p.alpha});
        }
    }

    std::vector<std::uint8_t> file(std::begin(kSignature), std::end(kSignature));
    // IHDR has to be the first chunk and IEND the last.
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlibStream(raw));
    PutChunk(file, "IEND", {});
    return file;
}

}  // namespace pictures
