// A RIFF WAVE file holding Microsoft ADPCM: "fmt " chunk with the extended format header
// (samples per block and the seven standard predictor coefficients), "fact" chunk with the
// number of samples per channel, then the "data" chunk of whole blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sound {

struct AdpcmWaveFormat {
    std::uint16_t channels = 2;
    std::uint32_t sample_rate = 22050;
    std::uint16_t block_align = 1024;
};

// Encodes `interleaved` PCM and wraps it; the fact chunk counts the frames given.
std::vector<std::uint8_t> MakeMsAdpcmWave(std::span<const std::int16_t> interleaved, const AdpcmWaveFormat& format);

}  // namespace sound
