/*
 * Converts text between UTF-16 strings and stored bytes, which are either plain two-byte units or,
 * after an FF FE marker, one byte per character. EncodeText picks one form for the whole text,
 * while DecodeText also follows text that switches form midway.
 */
#include "jet/text_codec.h"

namespace jet {
namespace {

constexpr std::uint8_t kMarker0 = 0xFF;
constexpr std::uint8_t kMarker1 = 0xFE;

}  // namespace

std::u16string DecodeUtf16(ByteView bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // An odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(bytes.u16(i)));
    return text;
}

std::u16string DecodeText(ByteView stored) {
    if (stored.size() <= 2 || stored.u8(0) != kMarker0 || stored.u8(1) != kMarker1) return DecodeUtf16(stored);
    std::u16string text;
    text.reserve(stored.size());
    bool compressed = true;
    std::size_t i = 2;
    while (i < stored.size()) {
        // A zero byte switches form: FF FE 41 00 2D 4E reads as "A", then U+4E2D.
        if (stored.u8(i) == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            text.push_back(static_cast<char16_t>(stored.u8(i)));
            ++i;
        } else {
            if (i + 1 >= stored.size()) break;
            text.push_back(static_cast<char16_t>(stored.u16(i)));
            i += 2;
        }
    }
    return text;
}

Bytes EncodeText(std::u16string_view text, bool compression_allowed) {
    Bytes out;
    // The marker costs two bytes, so three characters are the first to gain: 5 bytes against 6.
    bool compress = compression_allowed && text.size() > 2;
    for (char16_t c : text) {
        // A zero character would be read back as the switch.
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
