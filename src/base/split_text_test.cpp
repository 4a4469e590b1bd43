#include "base/split_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    for (auto item : SplitText(text, separator)) out.emplace_back(item);
    return out;
}

using Items = std::vector<std::string>;

TEST(SplitText, FollowsTheCardSplittingRule) {
    const struct {
        std::string text, separator;
        Items expected;
    } cases[] = {
        {"", "-", {}},
        {"13-15-23", "-", {"13", "15", "23"}},
        {"13--15", "-", {"13", "", "15"}},
        {"-13", "-", {"", "13"}},
        {"13-", "-", {"13"}},          // no empty last item
        {"13--", "-", {"13", ""}},
        {"-", "-", {""}},
        {"a\r\nb\r\n", "\r\n", {"a", "b"}},
        {"a\r\n\r\nb", "\r\n", {"a", "", "b"}},
        {"A, B, C", ",", {"A", " B", " C"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.separator), c.expected) << '"' << c.text << '"';
}

TEST(SplitText, NeverCutsADoubleByteCharacter) {
    // 0xB0 0x41 is one character whose second byte is 'A'.
    EXPECT_EQ(Split("x\xB0" "Ay", "A"), (Items{"x\xB0" "Ay"}));
    EXPECT_EQ(Split("xAy", "A"), (Items{"x", "y"}));
    // A separator that is itself a double-byte character.
    EXPECT_EQ(Split("1，2，", "，"), (Items{"1", "2"}));
    // A lone lead byte at the end is taken as it is.
    EXPECT_EQ(Split("1-\xB0", "-"), (Items{"1", "\xB0"}));
}

}  // namespace
}  // namespace base
