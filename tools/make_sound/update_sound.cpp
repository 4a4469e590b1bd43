/*
 * Requests exactly the frames that fill the blocks, avoiding padding.
 */
#include "update_sound.h"

#include "chime.h"

namespace sound {

std::vector<std::uint8_t> MakeUpdateSound() {
    return MakeMsAdpcmWave(SynthesizeChime(kUpdateSoundFrames, kUpdateSoundFormat.sample_rate), kUpdateSoundFormat);
}

}  // namespace sound
