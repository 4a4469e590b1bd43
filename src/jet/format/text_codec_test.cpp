/*
 * Checks decoding against hand-written bytes, then encoding and decoding together, so a mistake
 * shared by both directions can still show in the first test.
 */
#include "jet/format/text_codec.h"

#include <gtest/gtest.h>

namespace jet {
namespace {

TEST(TextCodec, DecodesEveryStoredForm) {
    // Two-byte units are low byte first: 0x2D, 0x4E reads as U+4E2D.
    const struct {
        const char* what;
        Bytes stored;
        std::u16string text;
    } cases[] = {
        {"plain UTF-16LE", {'a', 0, 0x2D, 0x4E}, u"a\u4E2D"},
        {"plain, odd last byte dropped", {'a', 0, 'b'}, u"a"},
        {"compressed", {0xFF, 0xFE, 'a', 'b', 0xE9}, u"ab\u00E9"},
        {"compressed, two-byte units and back",
         {0xFF, 0xFE, 'a', 0, 0x2D, 0x4E, 0x87, 0x65, 0, 'b', 'c'}, u"a\u4E2D\u6587bc"},
        {"compressed, starting with two-byte units", {0xFF, 0xFE, 0, 0x2D, 0x4E}, u"\u4E2D"},
        {"compressed, a unit cut short at the end", {0xFF, 0xFE, 'a', 0, 0x2D, 0x4E, 0x87}, u"a\u4E2D"},
        {"compressed, switches only", {0xFF, 0xFE, 0, 0, 0}, u""},
        {"the marker alone is a character", {0xFF, 0xFE}, u"\uFEFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeText(c.stored), c.text) << c.what;
}

TEST(TextCodec, ReadsBackWhatItWrites) {
    // With compression allowed, only the first text gets the marker: the second has characters
    // above U+00FF, "ab" is not longer than two, and the empty text gives no bytes.
    for (const std::u16string text : {u"player1@mail.example.com", u"\u6A2A\u5411\u5B57\u6BCD", u"ab", u""}) {
        for (const bool compression : {false, true}) {
            EXPECT_EQ(DecodeText(EncodeText(text, compression)), text) << compression;
        }
    }
}

}  // namespace
}  // namespace jet
