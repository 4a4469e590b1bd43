#include "jet/format/text_codec.h"

namespace jet {
namespace {

constexpr std::uint8_t kMarker0 = 0xFF;
constexpr std::uint8_t kMarker1 = 0xFE;

}  // namespace

std::u16string DecodeUtf16(ByteView bytes) {
    // Sized once and filled through a pointer: this runs for every text of every row read.
    std::u16string text(bytes.size() / 2, u'\0');
    const std::uint8_t* in = bytes.data();
    for (char16_t& c : text) {
        c = static_cast<char16_t>(in[0] | (in[1] << 8));
        in += 2;
    }
    return text;
}

std::u16string DecodeText(ByteView stored) {
    if (stored.size() <= 2 || stored.u8(0) != kMarker0 || stored.u8(1) != kMarker1) return DecodeUtf16(stored);
    std::u16string text;
    text.reserve(stored.size());
    const std::uint8_t* in = stored.data();
    const std::size_t size = stored.size();
    bool compressed = true;
    std::size_t i = 2;
    while (i < size) {
        if (in[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            text.push_back(static_cast<char16_t>(in[i]));
            ++i;
        } else {
            if (i + 1 >= size) break;
            text.push_back(static_cast<char16_t>(in[i] | (in[i + 1] << 8)));
            i += 2;
        }
    }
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
