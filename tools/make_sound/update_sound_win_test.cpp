// The update sound checked by the system's own Microsoft ADPCM codec (the audio
// compression manager), a decoder independent of ours: it must accept the format header
// as written and give back the chime.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "chime.h"
#include "update_sound.h"

namespace sound {
namespace {

constexpr std::size_t kFormatAt = 20;  // "RIFF" size "WAVE" "fmt " size
// The data follows 20 bytes of leading fields, a 50-byte format header, a 12-byte "fact" chunk and
// the 8-byte "data" chunk header: 20 + 50 + 12 + 8 = 90.
constexpr std::size_t kDataAt = 90;
constexpr std::size_t kDataSize = 16384;

TEST(UpdateSoundWinTest, SystemCodecDecodesItToTheChime) {
    const std::vector<std::uint8_t> wave = MakeUpdateSound();
    ASSERT_EQ(wave.size(), kDataAt + kDataSize);
    // The chunk tag and its size take the 8 bytes before the data, so a format header of another
    // length shows up here first.
    ASSERT_EQ(std::memcmp(wave.data() + kDataAt - 8, "data", 4), 0);

    // A view into `wave`, which must outlive the stream's opening. The codec also reads the
    // coefficients behind the basic structure, as far as its cbSize says.
    const auto* source = reinterpret_cast<const WAVEFORMATEX*>(wave.data() + kFormatAt);
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = 2;
    pcm.nSamplesPerSec = 22050;
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = 4;
    pcm.nAvgBytesPerSec = 22050 * 4;
    HACMSTREAM stream = nullptr;
    // With no driver named, the system looks for an installed codec that takes both formats; a
    // malformed source header fails here.
    ASSERT_EQ(::acmStreamOpen(&stream, nullptr, const_cast<WAVEFORMATEX*>(source), &pcm, nullptr, 0, 0,
                              ACM_STREAMOPENF_NONREALTIME),
              MMSYSERR_NOERROR);

    std::vector<std::uint8_t> data(wave.begin() + kDataAt, wave.end());
    DWORD out_size = 0;
    // Asks how many output bytes this much source can need; the answer sizes `decoded` at two
    // bytes a sample.
    ASSERT_EQ(::acmStreamSize(stream, kDataSize, &out_size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
    std::vector<std::int16_t> decoded(out_size / 2);
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = data.data();
    header.cbSrcLength = kDataSize;
    header.pbDst = reinterpret_cast<BYTE*>(decoded.data());
    header.cbDstLength = out_size;
    ASSERT_EQ(::acmStreamPrepareHeader(stream, &header, 0), MMSYSERR_NOERROR);
    // Start and end together, since all the data goes through in one call. An EXPECT, so that the
    // header and stream are still released on failure.
    EXPECT_EQ(::acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END),
              MMSYSERR_NOERROR);
    const std::size_t decoded_frames = header.cbDstLengthUsed / 4;
    ::acmStreamUnprepareHeader(stream, &header, 0);
    ::acmStreamClose(stream, 0);

    const std::vector<std::int16_t> chime = SynthesizeChime(kUpdateSoundFrames, 22050);
    ASSERT_EQ(decoded_frames, kUpdateSoundFrames);
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < chime.size(); ++i) {
        const double difference = double(decoded[i]) - chime[i];
        signal += double(chime[i]) * chime[i];
        noise += difference * difference;
    }
    // 20 dB means the chime holds more than 100 times the energy of the coding error.
    EXPECT_GT(10 * std::log10(signal / noise), 20.0);
}

}  // namespace
}  // namespace sound
