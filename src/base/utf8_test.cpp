#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace base::utf8 {
namespace {

// Literals below: u8"" is UTF-8, a plain "" is code page 936 bytes.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(Utf8, ConvertsBothWaysWithCodePage936) {
    const struct {
        std::string utf8;
        std::string cp936;
    } cases[] = {
        {"", ""},
        {"A1,\"x\"\r\n", "A1,\"x\"\r\n"},
        {U8(u8"横向字母"), "横向字母"},
        {U8(u8"帐号/标题： [é€]"), "帐号/标题： [\xA8\xA6\x80]"},
    };
    for (const auto& c : cases) {
        auto cp = ToCp936(c.utf8);
        ASSERT_TRUE(cp.ok()) << cp.status().message();
        EXPECT_EQ(cp.value(), c.cp936);
        EXPECT_EQ(FromCp936(c.cp936), c.utf8);
    }
}

TEST(Utf8, RefusesWhatCodePage936CannotHoldOrWhatIsNotUtf8) {
    const struct {
        std::string utf8;
        std::string named;
    } cases[] = {
        {U8(u8"ab😀"), "U+1F600"},           // outside the BMP
        {U8(u8"한"), "U+D55C"},              // Hangul syllables are not in the table
        {"a\xC3", "byte 2"},                 // truncated
        {"\xC0\x80", "byte 1"},              // overlong NUL
        {"\xED\xA0\x80", "byte 1"},          // an encoded surrogate
        {"\xF4\x90\x80\x80", "byte 1"},      // above U+10FFFF
        {"ab\x80", "byte 3"},                // a stray continuation byte
    };
    for (const auto& c : cases) {
        auto cp = ToCp936(c.utf8);
        ASSERT_FALSE(cp.ok()) << c.utf8;
        EXPECT_NE(cp.status().message().find(c.named), std::string::npos) << cp.status().message();
    }
    EXPECT_EQ(ToCp936("?").value(), "?");  // a real question mark is not a failed conversion
}

TEST(Utf8, Utf16RoundTripsSurrogatePairsAndReplacesLoneOnes) {
    const std::string text = U8(u8"a€😀");
    auto wide = ToUtf16(text);
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ(wide.value(), u"a€😀");
    EXPECT_EQ(FromUtf16(wide.value()), text);
    const struct {
        std::u16string utf16;
        std::string utf8;
    } lone[] = {
        {{u'x', char16_t{0xD800}}, U8(u8"x\uFFFD")},              // high surrogate at the end
        {{char16_t{0xDC00}, u'y'}, U8(u8"\uFFFDy")},              // low surrogate first
        {{char16_t{0xD83D}, u'\u00E9'}, U8(u8"\uFFFD\u00E9")},  // high surrogate, then no low one
    };
    for (const auto& c : lone) EXPECT_EQ(FromUtf16(c.utf16), c.utf8);

    std::string line = "id,";  // appending keeps what is there
    AppendFromUtf16(line, u"\u00E9\u4E2D\U0001F600\"z");
    EXPECT_EQ(line, U8(u8"id,\u00E9\u4E2D\U0001F600\"z"));
}

// Runs of ASCII go four units at a time, so a character to double or a wide one is put
// at each place of such a block and in the tail after it.
TEST(Utf8, DoublingWritesTheCharacterTwiceWhereverItStands) {
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"\"", "\"\""},
        {u"\"abcdefg", "\"\"abcdefg"},
        {u"abc\"defg", "abc\"\"defg"},
        {u"abcd\"efg", "abcd\"\"efg"},
        {u"abcdefg\"", "abcdefg\"\""},
        {u"ab\"\"cd\u4E2D\"", U8(u8"ab\"\"\"\"cd\u4E2D\"\"")},
        {u"abc\u00E9defghi\"", U8(u8"abc\u00E9defghi\"\"")},
        {u"!#$%&'()*+", "!#$%&'()*+"},  // neighbours of the quote stay single
    };
    for (const auto& c : cases) {
        std::string out = ",";
        AppendFromUtf16Doubling(out, c.utf16, '"');
        EXPECT_EQ(out, "," + c.utf8) << c.utf8;
    }
}

}  // namespace
}  // namespace base::utf8
