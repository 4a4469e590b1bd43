/*
 * Checks the codec in both directions: schemes survive a round trip, bytes this version does not
 * know are passed over, and a table of changes to a valid file is refused with the expected
 * status. PutU16 and PutU32 write at raw offsets. Without a Reseal after them the checksum would
 * stop the file before the section, colour and font checks are reached.
 */
#include "skin/skin_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace skin {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& file, std::size_t at, std::uint16_t value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(Bytes& file, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// After a deliberate change: a valid checksum, so that the field checks behind it are reached.
void Reseal(Bytes& file) { PutU32(file, layout::kChecksumOffset, SkinFileChecksum(file)); }

constexpr std::size_t kScheme = layout::kHeaderSize;

// Gives the roles different colours, with the channels counted from different starting points:
// role 3 is 03 83 ED. Swapped channels or an index off by one would therefore break the round
// trip.
SkinScheme Distinct() {
    SkinScheme scheme = DefaultScheme();
    for (std::size_t i = 0; i < kColourRoleCount; ++i) {
        scheme.colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(0x80 + i),
                             static_cast<std::uint8_t>(0xF0 - i)};
    }
    scheme.font_face = u"Test Face With Thirty One Units";  // the longest face that fits: 31 units
    scheme.font_points = 72;
    scheme.font_weight = 700;
    scheme.font_charset = 0;
    return scheme;
}

TEST(SkinFileTest, EncodesFixedSizeWithMagicAndDecodesBack) {
    for (const SkinScheme& scheme : {DefaultScheme(), Distinct()}) {
        const Bytes file = EncodeSkinFile(scheme);
        ASSERT_EQ(file.size(), 26370u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), ".SHE");
        EXPECT_EQ(file[layout::kVersionOffset], 1);
        // 26370 is 0x6702, so the low byte is 0x02, the next 0x67, and these two hold the whole
        // number.
        EXPECT_EQ(file[layout::kFileSizeOffset] | (file[layout::kFileSizeOffset + 1] << 8), 26370);
        const auto decoded = DecodeSkinFile(file);
        ASSERT_TRUE(decoded.ok()) << decoded.status().message();
        EXPECT_EQ(decoded.value(), scheme);
    }
}

TEST(SkinFileTest, DefaultSchemeIsValidAndUsesChineseFont) {
    const SkinScheme scheme = DefaultScheme();
    EXPECT_TRUE(IsValidScheme(scheme));
    EXPECT_EQ(scheme.font_face, u"宋体");
    EXPECT_EQ(scheme.font_points, 9);
    EXPECT_EQ(scheme.font_charset, 134);
}

// The version stays 1; only the recorded count and size grow. The section then ends at 64 + 4096 =
// 4160, still inside the file, and could hold (4096 - 72) / 4 = 1006 colours, so three extra ones
// pass.
TEST(SkinFileTest, ReadsWhatALaterVersionAddsBehindTheKnownFields) {
    Bytes file = EncodeSkinFile(Distinct());
    PutU16(file, kScheme + layout::kColourCountOffset, kColourRoleCount + 3);
    PutU32(file, layout::kSchemeSizeOffset, 4096);
    file[kScheme + layout::kColoursOffset + layout::kColourSize * kColourRoleCount] = 0x55;
    file[layout::kHeaderSize - 1] = 0x77;  // a reserved header byte put to use
    Reseal(file);
    const auto decoded = DecodeSkinFile(file);
    ASSERT_TRUE(decoded.ok()) << decoded.status().message();
    EXPECT_EQ(decoded.value(), Distinct());
}

// One change made in place to a valid file, and the status it must lead to: Corrupt unless the
// case names another.
struct Damage {
    std::string name;
    std::function<void(Bytes&)> apply;
    base::StatusCode expected = base::StatusCode::Corrupt;
};

TEST(SkinFileTest, RejectsDamagedFiles) {
    // Changes of length need no Reseal, as the size is checked first, and on an emptied file
    // Reseal would write out of bounds. Byte 20000 is padding, so only the checksum notices its
    // flip. Scheme offset 26300 lies inside the file but leaves 70 bytes for a section of 256;
    // scheme size 16 is below the 72 bytes of fixed fields.
    const std::vector<Damage> cases = {
        {"empty", [](Bytes& f) { f.clear(); }},
        {"short by one", [](Bytes& f) { f.pop_back(); }},
        {"long by one", [](Bytes& f) { f.push_back(0); }},
        {"only the header", [](Bytes& f) { f.resize(layout::kHeaderSize); }},
        {"wrong magic", [](Bytes& f) { f[1] = 'X'; Reseal(f); }},
        {"flipped padding byte", [](Bytes& f) { f[20000] ^= 1; }},
        {"flipped colour byte", [](Bytes& f) { f[kScheme + layout::kColoursOffset] ^= 0x10; }},
        {"flipped checksum", [](Bytes& f) { f[layout::kChecksumOffset] ^= 1; }},
        {"newer version", [](Bytes& f) { PutU16(f, layout::kVersionOffset, 2); Reseal(f); },
         base::StatusCode::Unsupported},
        {"header size", [](Bytes& f) { PutU16(f, layout::kHeaderSizeOffset, 32); Reseal(f); }},
        {"recorded size", [](Bytes& f) { PutU32(f, layout::kFileSizeOffset, 26371); Reseal(f); }},
        {"scheme inside header", [](Bytes& f) { PutU32(f, layout::kSchemeOffsetOffset, 8); Reseal(f); }},
        {"scheme beyond end", [](Bytes& f) { PutU32(f, layout::kSchemeOffsetOffset, 26300); Reseal(f); }},
        {"scheme size wraps", [](Bytes& f) { PutU32(f, layout::kSchemeSizeOffset, 0xFFFFFFF0u); Reseal(f); }},
        {"scheme too small", [](Bytes& f) { PutU32(f, layout::kSchemeSizeOffset, 16); Reseal(f); }},
        {"too few colours", [](Bytes& f) { PutU16(f, kScheme + layout::kColourCountOffset, 3); Reseal(f); }},
        {"colours beyond section", [](Bytes& f) { PutU16(f, kScheme + layout::kColourCountOffset, 60000); Reseal(f); }},
        {"font points zero", [](Bytes& f) { PutU16(f, kScheme + layout::kFontPointsOffset, 0); Reseal(f); }},
        {"font points huge", [](Bytes& f) { PutU16(f, kScheme + layout::kFontPointsOffset, 500); Reseal(f); }},
        {"font weight zero", [](Bytes& f) { PutU16(f, kScheme + layout::kFontWeightOffset, 0); Reseal(f); }},
        {"empty face", [](Bytes& f) { PutU16(f, kScheme + layout::kFontFaceOffset, 0); Reseal(f); }},
        {"face without end mark",
         [](Bytes& f) {
             // Fills all 32 units, so the decoder meets no zero and gets a face one unit longer
             // than the longest that fits.
             for (std::size_t i = 0; i < layout::kFontFaceUnits; ++i) PutU16(f, kScheme + layout::kFontFaceOffset + 2 * i, 'A');
             Reseal(f);
         }},
    };
    for (const Damage& damage : cases) {
        // A new file per case keeps one change from adding to the next. EXPECT, unlike ASSERT,
        // lets the remaining cases run after a failure.
        Bytes file = EncodeSkinFile(DefaultScheme());
        damage.apply(file);
        const auto decoded = DecodeSkinFile(file);
        EXPECT_FALSE(decoded.ok()) << damage.name;
        EXPECT_EQ(decoded.status().code(), damage.expected) << damage.name;
    }
}

}  // namespace
}  // namespace skin
