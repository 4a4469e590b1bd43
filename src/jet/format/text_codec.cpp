#include "jet/format/text_codec.h"

#include <bit>
#include <cstring>

namespace jet {
namespace {

constexpr std::uint8_t kMarker0 = 0xFF;
constexpr std::uint8_t kMarker1 = 0xFE;

}  // namespace

std::u16string DecodeUtf16(ByteView bytes) {
    // Sized once and filled through a pointer: this runs for every text of every row read.
    std::u16string text(bytes.size() / 2, u'\0');
    if constexpr (std::endian::native == std::endian::little) {
        if (!text.empty()) std::memcpy(text.data(), bytes.data(), 2 * text.size());
    } else {
        const std::uint8_t* in = bytes.data();
        for (char16_t& c : text) {
            c = static_cast<char16_t>(in[0] | (in[1] << 8));
            in += 2;
        }
    }
    return text;
}

std::u16string DecodeText(ByteView stored) {
    if (stored.size() <= 2 || stored.u8(0) != kMarker0 || stored.u8(1) != kMarker1) return DecodeUtf16(stored);
    // Never more characters than bytes: sized once, filled through a pointer, cut to length.
    std::u16string text(stored.size(), u'\0');
    char16_t* out = text.data();
    const std::uint8_t* in = stored.data() + 2;
    const std::uint8_t* const end = stored.data() + stored.size();
    while (in < end) {
        // One byte a character up to the next zero byte.
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(in, 0, static_cast<std::size_t>(end - in)));
        const std::uint8_t* const run_end = zero ? zero : end;
        for (; in < run_end; ++in) *out++ = static_cast<char16_t>(*in);
        if (in == end) break;
        ++in;  // the zero byte switches to two-byte units until the next one
        while (end - in >= 2 && *in != 0) {
            *out++ = static_cast<char16_t>(in[0] | (in[1] << 8));
            in += 2;
        }
        if (end - in < 2) break;
        ++in;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

Bytes EncodeText(std::u16string_view text, bool compression_allowed) {
    Bytes out;
    bool compress = compression_allowed && text.size() > 2;
    for (char16_t c : text) {
        if (c == 0 || c > 0xFF) compress = false;
    }
    if (compress) {
        out.reserve(2 + text.size());
        out.push_back(kMarker0);
        out.push_back(kMarker1);
        for (char16_t c : text) out.push_back(static_cast<std::uint8_t>(c));
        return out;
    }
    out.reserve(text.size() * 2);
    for (char16_t c : text) AppendU16(out, c);
    return out;
}

}  // namespace jet
