// The update chime: two soft bell tones, the second a fifth above the first, slightly
// apart in the stereo field, fading out to silence by the last sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// Interleaved stereo 16-bit samples, `frames` per channel.
std::vector<std::int16_t> SynthesizeChime(std::size_t frames, int sample_rate);

}  // namespace sound
