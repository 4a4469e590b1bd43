// Microsoft ADPCM (WAVE format tag 2): 16-bit PCM coded as 4-bit steps in blocks of a
// fixed size. Each block starts with, per channel, the predictor index, the step size
// (delta) and the first two samples; then one nibble per sample, high nibble first,
// channels interleaved. The encoder picks the predictor and starting delta per block and
// channel by trying them; the decoder checks every field before use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/status.h"

namespace sound {

struct AdpcmCoefficient {
    std::int16_t first;   // weight of the latest sample, in 1/256
    std::int16_t second;  // weight of the one before
};

// The seven predictors every Microsoft ADPCM file lists in its format header.
inline constexpr std::array<AdpcmCoefficient, 7> kStandardCoefficients = {{
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232},
}};

// How the step size changes after each nibble (indexed by the nibble's 4 bits).
inline constexpr std::array<int, 16> kAdaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                                    768, 614, 512, 409, 307, 230, 230, 230};
inline constexpr int kMinDelta = 16;

// Block header bytes per channel: predictor 1, delta 2, two samples 2 each.
inline constexpr std::size_t kBlockHeaderPerChannel = 7;

// Samples per channel in a block of `block_align` bytes (0 when no sample fits).
constexpr std::size_t SamplesPerBlock(std::size_t channels, std::size_t block_align) {
    if (channels == 0 || block_align < kBlockHeaderPerChannel * channels) return 0;
    return (block_align - kBlockHeaderPerChannel * channels) * 2 / channels + 2;
}

// Codes interleaved 16-bit samples (`channels` of 1 or 2) into whole blocks; a last,
// partial block is filled up with silence.
std::vector<std::uint8_t> EncodeMsAdpcm(std::span<const std::int16_t> interleaved, std::size_t channels,
                                        std::size_t block_align);

// Decodes whole blocks with the coefficient table the file lists.
[[nodiscard]] base::Result<std::vector<std::int16_t>> DecodeMsAdpcm(std::span<const std::uint8_t> data,
                                                                    std::size_t channels, std::size_t block_align,
                                                                    std::span<const AdpcmCoefficient> coefficients);

}  // namespace sound
