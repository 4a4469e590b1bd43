// The update sound the program plays when a newer version is announced: the chime as a
// Microsoft ADPCM WAVE file of exactly 16 blocks, 16474 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ms_adpcm.h"
#include "wave_file.h"

namespace sound {

inline constexpr AdpcmWaveFormat kUpdateSoundFormat{2, 22050, 1024};
inline constexpr std::size_t kUpdateSoundBlocks = 16;
inline constexpr std::size_t kUpdateSoundFrames =
    kUpdateSoundBlocks * SamplesPerBlock(kUpdateSoundFormat.channels, kUpdateSoundFormat.block_align);

std::vector<std::uint8_t> MakeUpdateSound();

}  // namespace sound
