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
    EXPECT_EQ(FromUtf16(std::u16string{u'x', char16_t{0xD800}}), U8(u8"x\uFFFD"));
}

}  // namespace
}  // namespace base::utf8
