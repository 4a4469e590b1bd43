/*
 * Tests the finished wave file as a reader would see it. A small chunk walker splits the bytes by
 * tag; one test then checks the header fields and sizes against literal numbers, and the other
 * decodes the data chunk using only what the format chunk states. The decoded sound is compared
 * with a freshly synthesized chime, so an error in synthesis, coding or file layout can surface
 * here.
 */
#include "update_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "chime.h"

namespace sound {
namespace {

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// The RIFF chunks of a WAVE file by their tags, each checked to lie inside the file.
std::map<std::string, std::span<const std::uint8_t>> Chunks(std::span<const std::uint8_t> file) {
    std::map<std::string, std::span<const std::uint8_t>> chunks;
    // Starts after the 12 bytes of RIFF tag, size and WAVE tag.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = U32(file, at + 4);
        // The loop condition keeps this subtraction from wrapping. An oversized chunk ends the
        // walk and is left out of the map.
        if (size > file.size() - at - 8) break;
        // The spans point into the file's bytes, so the caller must keep the file alive while
        // using them.
        chunks[std::string(file.begin() + at, file.begin() + at + 4)] = file.subspan(at + 8, size);
        // RIFF chunks start at even offsets; an odd size is followed by one pad byte.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

TEST(UpdateSoundTest, IsAStereoMsAdpcmWaveOfTheFixedSize) {
    const std::vector<std::uint8_t> file = MakeUpdateSound();
    // 12 for the RIFF header, 8 + 50 for the format, 8 + 4 for the fact chunk and 8 + 16384 for
    // the data.
    ASSERT_EQ(file.size(), 16474u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(U32(file, 4), 16474u - 8);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "WAVE");

    auto chunks = Chunks(file);
    ASSERT_EQ(chunks.size(), 3u);
    const auto fmt = chunks["fmt "];
    ASSERT_EQ(fmt.size(), 50u);
    EXPECT_EQ(U16(fmt, 0), 2u);       // Microsoft ADPCM
    EXPECT_EQ(U16(fmt, 2), 2u);       // channels
    EXPECT_EQ(U32(fmt, 4), 22050u);   // samples per second
    EXPECT_EQ(U32(fmt, 8), 22311u);   // bytes per second: 22050 * 1024 / 1012
    EXPECT_EQ(U16(fmt, 12), 1024u);   // block align
    EXPECT_EQ(U16(fmt, 14), 4u);      // bits per sample
    // 2 bytes for samples per block, 2 for the pair count and 7 * 4 for the pairs.
    EXPECT_EQ(U16(fmt, 16), 32u);     // extra format bytes
    EXPECT_EQ(U16(fmt, 18), 1012u);   // samples per block
    ASSERT_EQ(U16(fmt, 20), 7u);      // coefficient pairs
    // Written out here, so an accidental edit of kStandardCoefficients fails the test.
    const int standard[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(U16(fmt, 22 + 4 * i)), standard[i][0]);
        EXPECT_EQ(static_cast<std::int16_t>(U16(fmt, 24 + 4 * i)), standard[i][1]);
    }
    ASSERT_EQ(chunks["fact"].size(), 4u);
    // Frames per channel: 16 blocks of 1012.
    EXPECT_EQ(U32(chunks["fact"], 0), 16192u);
    EXPECT_EQ(chunks["data"].size(), 16384u);
    EXPECT_NEAR(16192 / 22050.0, 0.75, 0.02);
}

TEST(UpdateSoundTest, DecodesCloseToTheChimeAndStartsAndEndsQuietly) {
    const std::vector<std::uint8_t> file = MakeUpdateSound();
    auto chunks = Chunks(file);
    const auto fmt = chunks["fmt "];
    // Looking up a missing tag yields an empty span, so the size is checked before any field is
    // read.
    ASSERT_EQ(fmt.size(), 50u);
    std::vector<AdpcmCoefficient> coefficients;  // as the file lists them
    for (std::size_t i = 0; i < U16(fmt, 20); ++i) {
        coefficients.push_back({static_cast<std::int16_t>(U16(fmt, 22 + 4 * i)),
                                static_cast<std::int16_t>(U16(fmt, 24 + 4 * i))});
    }
    const auto decoded = DecodeMsAdpcm(chunks["data"], U16(fmt, 2), U16(fmt, 12), coefficients);
    ASSERT_TRUE(decoded.ok()) << decoded.status().message();
    const std::vector<std::int16_t> pcm = SynthesizeChime(16192, 22050);
    // Equal lengths show that no padding was added; the loop below also relies on it.
    ASSERT_EQ(decoded->size(), pcm.size());

    double signal = 0, noise = 0;
    int peak = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const double difference = double(decoded.value()[i]) - pcm[i];
        signal += double(pcm[i]) * pcm[i];
        noise += difference * difference;
        peak = std::max(peak, std::abs(int{pcm[i]}));
    }
    EXPECT_GT(10 * std::log10(signal / noise), 20.0);
    // The synthesizer scales to about 14745, well between these limits.
    EXPECT_GT(peak, 8000);    // clearly audible
    EXPECT_LT(peak, 24000);   // and not harsh
    // Samples are interleaved, so these are both channels of the first and the last frame.
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, pcm.size() - 2, pcm.size() - 1}) {
        EXPECT_LT(std::abs(decoded.value()[i]), 300) << "sample " << i;  // no click
    }
}

}  // namespace
}  // namespace sound
