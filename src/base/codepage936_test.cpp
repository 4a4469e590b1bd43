#include "base/codepage936.h"

#include <gtest/gtest.h>

#include <string>

namespace base::cp936 {
namespace {

TEST(Codepage936, EveryDoubleByteCharacterRoundTrips) {
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string unicode = ToUtf16(bytes);
            ASSERT_EQ(unicode.size(), 1u);
            ASSERT_NE(unicode[0], u'?') << std::hex << lead << ' ' << trail;
            ASSERT_EQ(FromUtf16(unicode), bytes) << std::hex << lead << ' ' << trail;
            ++characters;
        }
    }
    EXPECT_EQ(characters, 126 * 190);
}

TEST(Codepage936, MapsLikeWindows) {
    const struct {
        std::string bytes;
        std::u16string unicode;
    } cases[] = {
        {"", u""},
        {"abc ;'%_", u"abc ;'%_"},
        {"中文密保卡", u"中文密保卡"},  // the literal on the left is code page 936 bytes
        {"\x80", u"\u20AC"},            // the euro sign is Windows' own addition
        {"\xFF", u"\uF8F5"},
        {"\xA1\xA4", u"\u00B7"},        // where GBK and GB18030 disagree, Windows follows GBK
        {"\xA1\xAA", u"\u2014"},
        {"\xAA\xA1", u"\uE000"},        // user-defined areas go to the Private Use Area
        {"\xA1\x40", u"\uE4C6"},
        {"\xA8\xA6", u"\u00E9"},
        {"ＡＢ１", u"ＡＢ１"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf16(c.bytes), c.unicode) << c.bytes;
        EXPECT_EQ(FromUtf16(c.unicode), c.bytes) << c.bytes;
    }
}

// The lenient form writes "?"; the exact one refuses and names the first character lost.
TEST(Codepage936, CharactersWithoutACodePageFormBecomeQuestionMarksOrAreNamed) {
    const struct {
        std::u16string unicode;
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {u"\u00C9", "?", "U+00C9"},                 // no best-fit guessing: É is not é
        {u"a\u0100b", "a?b", "U+0100"},
        {u"\U0001F600", "?", "U+1F600"},             // a surrogate pair is one character
        {u"x\xD800y", "x?y", "U+D800"},             // lone surrogates
        {u"\xDC00", "?", "U+DC00"},
        {u"\xD800", "?", "U+D800"},
        {u"\u20AC\u00C9中\u0100", "\x80?中?", "U+00C9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf16(c.unicode), c.bytes);
        const auto exact = FromUtf16Exact(c.unicode);
        ASSERT_FALSE(exact.ok()) << c.bytes;
        EXPECT_EQ(exact.status().message(), "the character " + c.refusal + " has no form in code page 936");
    }
    EXPECT_EQ(FromUtf16Exact(u"\u20AC中?").value(), "\x80中?");
}

TEST(Codepage936, InvalidByteSequencesBecomeQuestionMarksOrAreNamed) {
    const struct {
        std::string bytes;
        std::u16string unicode;
        std::string refusal;  // none when the bytes are code page 936
    } cases[] = {
        {"\x81", u"?", "81"},            // a lead byte at the very end
        {"ab\xD6", u"ab?", "D6"},
        {"\x81\x7F" "a", u"?a", "81 7F"},   // 0x7F is no trail byte
        {"\x81\xFF", u"?", "81 FF"},
        {"\x81\x30" "1", u"?1", "81 30"},   // the lead byte takes the byte after it
        {std::string("\x81\0", 2), u"?", "81 00"},
        {std::string("a\0b?", 4), std::u16string(u"a\0b?", 4), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf16(c.bytes), c.unicode);
        const auto exact = ToUtf16Exact(c.bytes);
        if (c.refusal.empty()) {
            EXPECT_EQ(exact.value(), c.unicode);
        } else {
            ASSERT_FALSE(exact.ok()) << c.refusal;
            EXPECT_EQ(exact.status().message(), "the bytes " + c.refusal + " are no character of code page 936");
        }
    }
}

}  // namespace
}  // namespace base::cp936
