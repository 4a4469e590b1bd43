/*
 * Converts between 16-bit samples and ADPCM blocks, with one predictor state per channel that both
 * directions advance through the same step function. The encoder first searches for each channel's
 * starting predictor and delta, writes them with two raw samples into the block header, then codes
 * the rest as nibbles. The decoder reloads its state from that header. No state crosses a block
 * boundary, so each block decodes by itself.
 */
#include "ms_adpcm.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/check.h"

namespace sound {
namespace {

// Gives 2097151. The largest adaptation factor, 768, times this is 1610611968, which still fits an
// int.
constexpr int kMaxDelta = std::numeric_limits<int>::max() / 1024;

// One channel's decoder state; the encoder runs the same steps so that both agree.
struct ChannelState {
    AdpcmCoefficient coefficient{};
    int delta = kMinDelta;
    int sample1 = 0;  // latest sample
    int sample2 = 0;  // the one before

    // Weights are in 1/256, hence the shift. With {512, -256} and samples -200 (latest) and -100,
    // the prediction is -400 + 100 = -300.
    int predict() const { return (sample1 * coefficient.first + sample2 * coefficient.second) >> 8; }

    // Applies one nibble (its 4 bits) and returns the new sample.
    int step(unsigned nibble) {
        // Nibbles are 4-bit two's complement: 15 means -1 and 8 means -8.
        const int signed_nibble = nibble >= 8 ? static_cast<int>(nibble) - 16 : static_cast<int>(nibble);
        const int sample = std::clamp(predict() + signed_nibble * delta, -32768, 32767);
        // The older sample must be saved before the latest one is overwritten.
        sample2 = sample1;
        sample1 = sample;
        // Bounded so that a run of large steps in a damaged file cannot overflow.
        delta = std::clamp((kAdaptation[nibble] * delta) >> 8, kMinDelta, kMaxDelta);
        return sample;
    }

    // The nibble that brings the next sample closest to `target`.
    unsigned choose(int target) const {
        const int error = target - predict();
        // Rounds to the nearest step. Integer division truncates towards zero, so the half step
        // takes the sign of the error. With delta 16, an error of -100 gives -108 / 16 = -6,
        // stored as nibble 10.
        const int rounded = (error >= 0 ? error + delta / 2 : error - delta / 2) / delta;
        return static_cast<unsigned>(std::clamp(rounded, -8, 7)) & 0xF;
    }
};

// The part of a block header that the encoder is free to pick for one channel.
struct ChannelChoice {
    std::uint8_t predictor = 0;
    int delta = kMinDelta;
};

// Squared error of coding one channel of a block with the given start; the block's first
// two samples are stored as they are.
std::int64_t TrialError(std::span<const std::int16_t> samples, ChannelChoice choice) {
    // The older sample, samples[0], goes last, matching the field order of ChannelState. At least
    // two samples are required.
    ChannelState state{kStandardCoefficients[choice.predictor], choice.delta, samples[1], samples[0]};
    std::int64_t error = 0;
    for (std::size_t i = 2; i < samples.size(); ++i) {
        // Measures against the decoded value, so later predictions in the trial include earlier
        // rounding errors just as the decoder's will.
        const int got = state.step(state.choose(samples[i]));
        // A difference can reach 65535, whose square overflows 32 bits.
        error += static_cast<std::int64_t>(got - samples[i]) * (got - samples[i]);
    }
    return error;
}

// Tries all 7 predictors with the 11 deltas 16, 32, ... 16384, making 77 trial encodings per
// channel and block. The next doubling, 32768, would read back as negative from the signed 16-bit
// header field.
ChannelChoice BestChoice(std::span<const std::int16_t> samples) {
    ChannelChoice best;
    std::int64_t best_error = std::numeric_limits<std::int64_t>::max();
    for (std::uint8_t predictor = 0; predictor < kStandardCoefficients.size(); ++predictor) {
        for (int delta = kMinDelta; delta <= 16384; delta *= 2) {
            const std::int64_t error = TrialError(samples, {predictor, delta});
            // Strictly less, so ties keep the earlier candidate; a silent block gets predictor 0
            // and delta 16.
            if (error < best_error) {
                best_error = error;
                best = {predictor, delta};
            }
        }
    }
    return best;
}

// Low byte first. Negative values keep their two's complement bits: -200 becomes 0x38 0xFF, which
// GetS16 turns back into -200.
void PutU16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int GetS16(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::int16_t>(in[at] | (in[at + 1] << 8));
}

// Header fields of channel `c`: predictor bytes first, then deltas, then the samples.
struct HeaderPlaces {
    std::size_t predictor, delta, sample1, sample2;
};
// Fields are grouped by kind, not by channel. For the second of two channels this gives offsets 1,
// 4, 8 and 12, and the header ends at 14.
HeaderPlaces PlacesOf(std::size_t c, std::size_t channels) {
    return {c, channels + 2 * c, 3 * channels + 2 * c, 5 * channels + 2 * c};
}

}  // namespace

std::vector<std::uint8_t> EncodeMsAdpcm(std::span<const std::int16_t> interleaved, std::size_t channels,
                                        std::size_t block_align) {
    BASE_CHECK(channels == 1 || channels == 2);
    const std::size_t per_block = SamplesPerBlock(channels, block_align);
    // The order matters: per_block is 0 when the header does not fit, which stops the check before
    // the unsigned subtraction can wrap. The remaining bytes must divide evenly among the
    // channels.
    BASE_CHECK(per_block > 2 && (block_align - kBlockHeaderPerChannel * channels) % channels == 0);
    const std::size_t frames = interleaved.size() / channels;
    // Rounds up: 3000 frames at 1012 per block need 3 blocks. Empty input gives no blocks and an
    // empty result.
    const std::size_t blocks = (frames + per_block - 1) / per_block;

    // The zero fill is required because nibbles are ORed into their bytes below.
    std::vector<std::uint8_t> out(blocks * block_align, 0);
    std::vector<std::int16_t> channel_samples(per_block);
    for (std::size_t block = 0; block < blocks; ++block) {
        std::uint8_t* const base = out.data() + block * block_align;
        std::vector<ChannelState> states(channels);
        for (std::size_t c = 0; c < channels; ++c) {
            for (std::size_t i = 0; i < per_block; ++i) {
                const std::size_t frame = block * per_block + i;
                channel_samples[i] = frame < frames ? interleaved[frame * channels + c] : 0;
            }
            const ChannelChoice choice = BestChoice(channel_samples);
            // Exactly the state the decoder rebuilds from the header fields written next.
            states[c] = {kStandardCoefficients[choice.predictor], choice.delta, channel_samples[1], channel_samples[0]};
            const HeaderPlaces at = PlacesOf(c, channels);
            const std::size_t offset = block * block_align;
            out[offset + at.predictor] = choice.predictor;
            PutU16(out, offset + at.delta, choice.delta);
            PutU16(out, offset + at.sample1, channel_samples[1]);
            PutU16(out, offset + at.sample2, channel_samples[0]);
        }
        std::size_t nibble_index = 0;
        // Frames 0 and 1 are already in the header.
        for (std::size_t i = 2; i < per_block; ++i) {
            const std::size_t frame = block * per_block + i;
            for (std::size_t c = 0; c < channels; ++c, ++nibble_index) {
                const int target = frame < frames ? interleaved[frame * channels + c] : 0;
                const unsigned nibble = states[c].choose(target);
                // Advances with the coded nibble rather than the true sample, so the state follows
                // the decoder and rounding errors do not build up unseen.
                states[c].step(nibble);
                std::uint8_t& byte = base[kBlockHeaderPerChannel * channels + nibble_index / 2];
                // Even positions take the high half. In stereo a byte therefore holds one frame,
                // first channel high; in mono it holds two successive frames.
                byte |= static_cast<std::uint8_t>(nibble_index % 2 == 0 ? nibble << 4 : nibble);
            }
        }
    }
    return out;
}

base::Result<std::vector<std::int16_t>> DecodeMsAdpcm(std::span<const std::uint8_t> data, std::size_t channels,
                                                      std::size_t block_align,
                                                      std::span<const AdpcmCoefficient> coefficients) {
    const std::size_t per_block = SamplesPerBlock(channels, block_align);
    // Must come before the modulo below: a block_align of 0 yields per_block 0 and is rejected
    // here, so it never becomes a divisor.
    if (channels < 1 || channels > 2 || per_block < 2) {
        return base::Status::InvalidArgument("adpcm: " + std::to_string(channels) + " channels, block " +
                                             std::to_string(block_align));
    }
    if (data.size() % block_align != 0) return base::Status::Corrupt("adpcm: data is not whole blocks");

    std::vector<std::int16_t> out;
    out.reserve(data.size() / block_align * per_block * channels);
    for (std::size_t offset = 0; offset < data.size(); offset += block_align) {
        const auto block = data.subspan(offset, block_align);
        std::vector<ChannelState> states(channels);
        for (std::size_t c = 0; c < channels; ++c) {
            const HeaderPlaces at = PlacesOf(c, channels);
            const std::uint8_t predictor = block[at.predictor];
            // The limit is the caller's table, not the standard seven. One bad block fails the
            // whole call, dropping samples already decoded.
            if (predictor >= coefficients.size()) return base::Status::Corrupt("adpcm: predictor index out of range");
            states[c] = {coefficients[predictor], GetS16(block, at.delta), GetS16(block, at.sample1),
                         GetS16(block, at.sample2)};
        }
        // sample2 is the older of the two, so it is output first for all channels, keeping the
        // result interleaved.
        for (std::size_t c = 0; c < channels; ++c) out.push_back(static_cast<std::int16_t>(states[c].sample2));
        for (std::size_t c = 0; c < channels; ++c) out.push_back(static_cast<std::int16_t>(states[c].sample1));
        const std::size_t nibbles = (per_block - 2) * channels;
        for (std::size_t n = 0; n < nibbles; ++n) {
            const std::uint8_t byte = block[kBlockHeaderPerChannel * channels + n / 2];
            const unsigned nibble = n % 2 == 0 ? byte >> 4 : byte & 0xF;
            // Nibbles rotate through the channels, so the remainder picks the state. The clamp in
            // step makes the narrowing lossless.
            out.push_back(static_cast<std::int16_t>(states[n % channels].step(nibble)));
        }
    }
    return out;
}

}  // namespace sound
