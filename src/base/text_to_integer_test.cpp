#include "base/text_to_integer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace base {
namespace {

TEST(TextToInteger, ReadsLikeTheSettingsReader) {
    const struct {
        std::string text;
        int expected;
    } cases[] = {
        {"3", 3},
        {"2abc", 2},
        {"abc", 0},
        {"", 0},
        {"   42", 42},
        {"\t7", 7},
        {"-5", -5},
        {"+8", 8},
        {"- 5", 0},       // the sign must touch the digits
        {"12 34", 12},    // stops at the first other byte
        {"0009", 9},
        {"３", 3},        // full-width digits
        {"１２x", 12},
        {"－４", -4},     // full-width sign
        {"＋６", 6},
        {"　　5", 5},     // ideographic spaces are blanks
        {"5１", 51},      // mixed widths continue one number
        {"测试", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextToInteger, ToleratesATruncatedDoubleByteCharacter) {
    EXPECT_EQ(TextToInteger("\xA3"), 0);
    EXPECT_EQ(TextToInteger("7\xA3"), 7);
}

}  // namespace
}  // namespace base
