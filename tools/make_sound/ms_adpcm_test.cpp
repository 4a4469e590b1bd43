/*
 * Checks the codec from both sides. Blocks assembled byte by byte pin down the decoder without
 * involving the encoder, including rejected input and extreme step sizes. A round trip then
 * encodes sine waves and measures how much noise coding adds. Since encoder and decoder share
 * their stepping code, only the hand-made blocks would expose a mistake common to both.
 */
#include "ms_adpcm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sound {
namespace {

std::vector<std::uint8_t> Le16(int value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF)};
}

// Joins header fields and nibble bytes in file order, so each test block reads like the layout it
// describes.
std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Worked by hand from the published algorithm: header order, nibble order, prediction,
// step adaptation and clamping.
TEST(MsAdpcmTest, DecodesHandWorkedBlocks) {
    struct Case {
        const char* name;
        std::size_t channels;
        std::vector<std::uint8_t> block;
        std::vector<std::int16_t> expected;
    };
    // In the first case, byte 0x1F moves channel 0 by +1 * 16 from 100 to 116, and channel 1 by -1
    // * 100 from its prediction -300 to -400. The deltas become 16 (14 raised to the minimum) and
    // 89. Byte 0x87 then gives 116 - 128 = -12 and -600 + 7 * 89 = 23.
    const std::vector<Case> cases = {
        {"stereo: predictors 0 and 1, step growth and shrink", 2,
         Concat({{0, 1}, Le16(16), Le16(100), Le16(100), Le16(-200), Le16(50), Le16(-100), {0x1F, 0x87}}),
         {50, -100, 100, -200, 116, -400, -12, 23}},
        {"mono: clamped at the top", 1,
         Concat({{0}, Le16(1000), Le16(32700), Le16(32000), {0x70}}),
         {32000, 32700, 32767, 32767}},
    };
    for (const Case& c : cases) {
        const auto decoded = DecodeMsAdpcm(c.block, c.channels, c.block.size(), kStandardCoefficients);
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.status().message();
        EXPECT_EQ(decoded.value(), c.expected) << c.name;
    }
}

TEST(MsAdpcmTest, RejectsBadInput) {
    // Predictor 7 is one past the end of the seven-entry table; the block is otherwise well
    // formed, 8 bytes for mono.
    const std::vector<std::uint8_t> block = Concat({{7}, Le16(16), Le16(0), Le16(0), {0}});
    EXPECT_EQ(DecodeMsAdpcm(block, 1, block.size(), kStandardCoefficients).status().code(), base::StatusCode::Corrupt);
    const std::vector<std::uint8_t> partial(block.begin(), block.end() - 1);
    EXPECT_EQ(DecodeMsAdpcm(partial, 1, block.size(), kStandardCoefficients).status().code(),
              base::StatusCode::Corrupt);
    EXPECT_EQ(DecodeMsAdpcm(block, 3, block.size(), kStandardCoefficients).status().code(),
              base::StatusCode::InvalidArgument);
    // Two channels need 14 header bytes, more than the 8 given.
    EXPECT_EQ(DecodeMsAdpcm(block, 2, block.size(), kStandardCoefficients).status().code(),
              base::StatusCode::InvalidArgument);
}

TEST(MsAdpcmTest, LargestStepsOverAWholeBlockStayDefined) {
    // Nibble 8 triples the step every sample; a damaged file may repeat it a thousand times.
    std::vector<std::uint8_t> block = Concat({{1}, Le16(32767), Le16(-32768), Le16(32767)});
    // Leaves 1017 bytes of nibble 8 after the header. Tripling from 32767 passes the upper bound
    // on the fourth step, so the clamp holds for the rest of the block.
    block.resize(1024, 0x88);
    const auto decoded = DecodeMsAdpcm(block, 1, block.size(), kStandardCoefficients);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->size(), SamplesPerBlock(1, 1024));
}

TEST(MsAdpcmTest, EncodedSignalDecodesCloseToTheOriginal) {
    for (std::size_t channels : {1u, 2u}) {
        constexpr std::size_t kFrames = 3000;  // not whole blocks: the last one is padded
        std::vector<std::int16_t> pcm(kFrames * channels);
        for (std::size_t i = 0; i < kFrames; ++i) {
            for (std::size_t c = 0; c < channels; ++c) {
                // Different pitches per channel make swapped channels show up as noise.
                const double hz = c == 0 ? 440.0 : 1500.0;
                pcm[i * channels + c] = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265 * hz * i / 22050));
            }
        }
        // Both layouts give 1012 frames per block, so 3000 frames fill two blocks and 976 frames
        // of a third, leaving 36 of padding.
        const std::size_t block_align = 512 * channels;
        const auto encoded = EncodeMsAdpcm(pcm, channels, block_align);
        const std::size_t per_block = SamplesPerBlock(channels, block_align);
        ASSERT_EQ(encoded.size(), (kFrames + per_block - 1) / per_block * block_align);

        const auto decoded = DecodeMsAdpcm(encoded, channels, block_align, kStandardCoefficients);
        ASSERT_TRUE(decoded.ok());
        // The decoded signal is longer by the padding; the loop below compares only the real
        // samples.
        ASSERT_GE(decoded->size(), pcm.size());
        double signal = 0, noise = 0;
        for (std::size_t i = 0; i < pcm.size(); ++i) {
            signal += double(pcm[i]) * pcm[i];
            noise += (double(decoded.value()[i]) - pcm[i]) * (double(decoded.value()[i]) - pcm[i]);
        }
        // 20 dB means the noise power is below a hundredth of the signal power.
        EXPECT_GT(10 * std::log10(signal / noise), 20.0) << channels << " channels";
        EXPECT_NEAR(decoded->back(), 0, 200) << "padding settles to silence";
    }
}

}  // namespace
}  // namespace sound
