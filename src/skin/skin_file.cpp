/*
 * Turns a SkinScheme into file bytes and back, handling numbers byte by byte at fixed offsets so
 * that neither alignment nor the machine's byte order matters. Encoding fills a zeroed buffer and
 * stores the checksum last. Decoding is a chain of checks in which the earlier ones make the later
 * reads valid, so their order matters. IsValidScheme stands at the start of encoding and at the
 * end of decoding.
 */
#include "skin/skin_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/check.h"

namespace skin {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint16_t ReadU16(Bytes bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Does not check bounds: the caller must know that at + 3 lies inside. The bytes are widened
// before the shift, because a plain byte promotes to signed int, where 0x80 << 24 does not fit.
std::uint32_t ReadU32(Bytes bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void WriteU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Entry n is the CRC of the single byte n, lowest bit first, hence the right shifts and the
// mirrored polynomial. For n = 128, seven shifts bring c to 1 and the eighth step gives 0xEDB88320
// ^ 0.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

std::uint32_t Crc32Update(std::uint32_t crc, Bytes part) {
    for (std::uint8_t byte : part) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc;
}

base::Status Corrupt(const std::string& what) { return base::Status::Corrupt("skin file: " + what); }

}  // namespace

std::uint32_t SkinFileChecksum(Bytes file) {
    BASE_CHECK(file.size() >= layout::kHeaderSize);
    constexpr std::array<std::uint8_t, 4> kZeroField{};
    std::uint32_t crc = 0xFFFFFFFFu;
    crc = Crc32Update(crc, file.first(layout::kChecksumOffset));
    // Feeding in zeros instead of reading the field gives the same result whether the field is
    // still empty, as in encoding, or already filled, as in decoding.
    crc = Crc32Update(crc, kZeroField);
    crc = Crc32Update(crc, file.subspan(layout::kChecksumOffset + kZeroField.size()));
    return crc ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> EncodeSkinFile(const SkinScheme& scheme) {
    BASE_CHECK(IsValidScheme(scheme));
    using namespace layout;
    // The zero fill supplies what is not written below: reserved bytes, the fourth byte of each
    // colour, the rest of the face and the 26050 bytes after header and scheme (64 + 256 = 320).
    std::vector<std::uint8_t> out(kSkinFileSize, 0);
    std::copy(std::begin(kMagic), std::end(kMagic), out.begin() + kMagicOffset);
    WriteU16(out, kVersionOffset, kVersion);
    WriteU16(out, kHeaderSizeOffset, kHeaderSize);
    WriteU32(out, kFileSizeOffset, kSkinFileSize);
    WriteU32(out, kSchemeOffsetOffset, kHeaderSize);
    WriteU32(out, kSchemeSizeOffset, kSchemeSize);

    const std::size_t s = kHeaderSize;
    WriteU16(out, s + kColourCountOffset, kColourRoleCount);
    WriteU16(out, s + kFontPointsOffset, scheme.font_points);
    WriteU16(out, s + kFontWeightOffset, scheme.font_weight);
    out[s + kFontCharsetOffset] = scheme.font_charset;
    for (std::size_t i = 0; i < scheme.font_face.size(); ++i) {
        WriteU16(out, s + kFontFaceOffset + 2 * i, static_cast<std::uint16_t>(scheme.font_face[i]));
    }
    for (std::size_t i = 0; i < kColourRoleCount; ++i) {
        const std::size_t at = s + kColoursOffset + kColourSize * i;
        out[at] = scheme.colours[i].red;
        out[at + 1] = scheme.colours[i].green;
        out[at + 2] = scheme.colours[i].blue;
    }
    WriteU32(out, kChecksumOffset, SkinFileChecksum(out));
    return out;
}

base::Result<SkinScheme> DecodeSkinFile(Bytes bytes) {
    using namespace layout;
    // Must come first, since the header offsets below are read without further bounds checks. An
    // empty buffer ends here too.
    if (bytes.size() != kSkinFileSize) {
        return Corrupt("size " + std::to_string(bytes.size()) + ", expected " + std::to_string(kSkinFileSize));
    }
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin() + kMagicOffset)) return Corrupt("no magic");
    if (ReadU16(bytes, kVersionOffset) != kVersion) {
        return base::Status::Unsupported("skin file: version " + std::to_string(ReadU16(bytes, kVersionOffset)));
    }
    if (ReadU16(bytes, kHeaderSizeOffset) != kHeaderSize) return Corrupt("header size");
    if (ReadU32(bytes, kFileSizeOffset) != bytes.size()) return Corrupt("recorded size");
    if (ReadU32(bytes, kChecksumOffset) != SkinFileChecksum(bytes)) return Corrupt("checksum mismatch");

    const std::uint32_t scheme_at = ReadU32(bytes, kSchemeOffsetOffset);
    const std::uint32_t scheme_size = ReadU32(bytes, kSchemeSizeOffset);
    // With scheme_at known to be within the file, the subtraction cannot wrap, while a 32-bit sum
    // could: 64 + 0xFFFFFFF0 gives 48. The minimum of 72 bytes covers the fixed fields and keeps
    // the subtraction in the colour check from wrapping.
    if (scheme_at < kHeaderSize || scheme_at > bytes.size() || scheme_size > bytes.size() - scheme_at ||
        scheme_size < kColoursOffset) {
        return Corrupt("scheme section out of bounds");
    }
    const Bytes section = bytes.subspan(scheme_at, scheme_size);
    const std::uint16_t colour_count = ReadU16(section, kColourCountOffset);
    // A section of 256 bytes has room for (256 - 72) / 4 = 46 colours; a count above our own roles
    // is accepted up to that limit.
    if (colour_count < kColourRoleCount || colour_count > (section.size() - kColoursOffset) / kColourSize) {
        return Corrupt("colour count " + std::to_string(colour_count));
    }

    SkinScheme scheme;
    scheme.font_points = ReadU16(section, kFontPointsOffset);
    scheme.font_weight = ReadU16(section, kFontWeightOffset);
    scheme.font_charset = section[kFontCharsetOffset];
    for (std::size_t i = 0; i < kFontFaceUnits; ++i) {
        // With no zero among the 32 units the face comes out 32 long, and refusing it is left to
        // IsValidScheme.
        const char16_t unit = static_cast<char16_t>(ReadU16(section, kFontFaceOffset + 2 * i));
        if (unit == u'\0') break;
        scheme.font_face.push_back(unit);
    }
    // Colours a later version adds after ours are skipped.
    for (std::size_t i = 0; i < kColourRoleCount; ++i) {
        const std::size_t at = kColoursOffset + kColourSize * i;
        scheme.colours[i] = {section[at], section[at + 1], section[at + 2]};
    }
    if (!IsValidScheme(scheme)) return Corrupt("font out of range");
    return scheme;
}

}  // namespace skin
