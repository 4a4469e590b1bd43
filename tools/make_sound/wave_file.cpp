/*
 * Encodes PCM to Microsoft ADPCM blocks and lays out the RIFF file around them in memory. The data
 * is encoded first because the sizes near the start of the file depend on its length; the fields
 * are then appended strictly in file order, with no seeking back. A change to a chunk must
 * therefore also be made in the size sums.
 */
#include "wave_file.h"

#include <string_view>

#include "ms_adpcm.h"

namespace sound {
namespace {

constexpr std::uint16_t kFormatMsAdpcm = 2;
constexpr std::uint16_t kBitsPerSample = 4;
// Bytes after the basic 18-byte format header: samples per block, count, coefficients.
constexpr std::uint16_t kExtraFormatSize = 2 + 2 + 4 * kStandardCoefficients.size();

class Writer {
public:
    void tag(std::string_view four) { bytes_.insert(bytes_.end(), four.begin(), four.end()); }
    // Keeps the low 16 bits; callers pass values that fit.
    void u16(std::uint32_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    void raw(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    // Lowest byte first, as RIFF wants on any machine: 22050 is 0x5622 and becomes 22 56 00 00.
    void put(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> MakeMsAdpcmWave(std::span<const std::int16_t> interleaved, const AdpcmWaveFormat& format) {
    const std::vector<std::uint8_t> data = EncodeMsAdpcm(interleaved, format.channels, format.block_align);
    const std::uint32_t per_block = static_cast<std::uint32_t>(SamplesPerBlock(format.channels, format.block_align));
    const std::uint32_t format_size = 18 + kExtraFormatSize;
    // Leaves out the "RIFF" tag and this field itself. With 16384 data bytes it is 4 + 58 + 12 +
    // 16392 = 16466, for a file of 16474.
    const std::uint32_t riff_size = 4 + (8 + format_size) + (8 + 4) + (8 + static_cast<std::uint32_t>(data.size()));

    Writer w;
    w.tag("RIFF");
    w.u32(riff_size);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(format_size);
    w.u16(kFormatMsAdpcm);
    w.u16(format.channels);
    w.u32(format.sample_rate);
    // Average bytes per second, multiplied in 64 bits so that a high rate cannot overflow: 22050 *
    // 1024 / 1012 gives 22311.
    w.u32(static_cast<std::uint32_t>(std::uint64_t{format.sample_rate} * format.block_align / per_block));
    w.u16(format.block_align);
    w.u16(kBitsPerSample);
    w.u16(kExtraFormatSize);
    w.u16(per_block);
    w.u16(kStandardCoefficients.size());
    for (const AdpcmCoefficient& c : kStandardCoefficients) {
        // Coefficients can be negative; the cast keeps the two's complement bits, so -256 is
        // written as 00 FF.
        w.u16(static_cast<std::uint16_t>(c.first));
        w.u16(static_cast<std::uint16_t>(c.second));
    }
    w.tag("fact");
    w.u32(4);
    w.u32(static_cast<std::uint32_t>(interleaved.size() / format.channels));
    w.tag("data");
    w.u32(static_cast<std::uint32_t>(data.size()));
    w.raw(data);
    return w.take();
}

}  // namespace sound
