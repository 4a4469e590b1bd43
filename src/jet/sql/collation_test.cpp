/*
 * Checks text equality and LIKE first against tables of hand-picked cases, then LIKE against a
 * second, simpler matcher on every short input. The second matcher calls FoldForComparison itself,
 * so an error in folding would appear on both sides and go unnoticed there. Folding is therefore
 * guarded by the tables, and a new folded range needs cases in them.
 */
#include "jet/sql/collation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jet {
namespace {

// The unequal pairs include near misses: "[" and "{", "@" and "`", and the multiplication and
// division signs lie 0x20 apart, just like upper and lower case letters. A fold that added 0x20
// without checking its ranges would make them equal.
TEST(Collation, EqualityIgnoresLetterCaseOnly) {
    const struct {
        std::u16string a;
        std::u16string b;
        bool equal;
    } cases[] = {
        {u"", u"", true},
        {u"abc", u"ABC", true},
        {u"aBc", u"AbC", true},
        {u"O'Brien", u"o'brien", true},
        {u"ａｂｃ", u"ABC", true},        // full-width letters fold onto normal ones
        {u"ＡＢＣ", u"abc", true},
        {u"１２", u"12", true},
        {u"ÉCOLE", u"école", true},
        {u"ΑΒΓ", u"αβγ", true},
        {u"ЁЖ", u"ёж", true},
        {u"中文", u"中文", true},
        {u"中文", u"中丈", false},
        {u"resume", u"résumé", false},   // accents count
        {u"abc", u"abc ", false},
        {u"abc", u"ab", false},
        {u"[", u"{", false},             // no fold outside the letters
        {u"@", u"`", false},
        {u"×", u"÷", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEqual(c.a, c.b), c.equal) << testing::PrintToString(c.a) << " / " << testing::PrintToString(c.b);
        // Equality has to hold in both directions, although each pair is listed only once.
        EXPECT_EQ(TextEqual(c.b, c.a), c.equal);
    }
}

// In "aaab" against "%aab", the first try matches two letters and then meets "a" where "b" is
// wanted. The "%" then swallows one letter, and the retry from the second "a" succeeds. The emoji
// cases show that "_" takes both units of a surrogate pair, so two underscores are one too many.
TEST(Collation, LikeKnowsPercentAndUnderscore) {
    const struct {
        std::u16string text;
        std::u16string pattern;
        bool matches;
    } cases[] = {
        {u"", u"", true},
        {u"", u"%", true},
        {u"", u"%%", true},
        {u"", u"_", false},
        {u"", u"%_%", false},
        {u"a", u"%_%", true},
        {u"abc", u"abc", true},
        {u"ABC", u"%b%", true},
        {u"xAbCx", u"%abc%", true},
        {u"ab", u"%abc%", false},
        {u"abc", u"a_c", true},
        {u"abbc", u"a_c", false},
        {u"abc", u"a%", true},
        {u"abc", u"%c", true},
        {u"abc", u"%b", false},
        {u"aXbXc", u"a%b%c", true},
        {u"aaab", u"%aab", true},        // needs backtracking
        {u"mississippi", u"%sip%", true},
        {u"mississippi", u"%iss%iss%p_", true},
        {u"mississippi", u"m%ss%ssp", false},
        {u"中文密保卡", u"%密保%", true},
        {u"中文密保卡", u"中_密%", true},
        {u"中文密保卡", u"%保密%", false},
        {u"ＡＢＣ", u"%b%", true},
        {u"1[x]", u"%[x]%", true},       // no character classes
        {u"a*b", u"a*b", true},          // no Access-style wildcards
        {u"aXb", u"a*b", false},
        {u"aXb", u"a?b", false},
        {u"a\U0001F600b", u"a_b", true},  // a surrogate pair is one character
        {u"a\U0001F600b", u"a__b", false},
        {u"50%", u"%50\\%", false},     // no escape character
        {u"x'y", u"%'%", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextMatchesLike(c.text, c.pattern), c.matches)
            << testing::PrintToString(c.text) << " LIKE " << testing::PrintToString(c.pattern);
    }
}

// Every short text and pattern over a small alphabet, against a plain dynamic-programming
// matcher: the backtracking in TextMatchesLike is easy to get subtly wrong.
TEST(Collation, LikeAgreesWithAPlainMatcherOnAllShortCases) {
    // match[t][p] says whether the first t units of the text match the first p units of the
    // pattern. It works on single units, not surrogate pairs, which is enough for the alphabets
    // used below.
    const auto reference = [](std::u16string_view text, std::u16string_view pattern) -> bool {
        std::vector<std::vector<bool>> match(text.size() + 1, std::vector<bool>(pattern.size() + 1, false));
        match[0][0] = true;
        // Row 0 is the empty text and is needed: leading "%" signs match it, and the later rows
        // build on that. Column 0 stays false except at the origin, since an empty pattern matches
        // only an empty text.
        for (std::size_t t = 0; t <= text.size(); ++t) {
            for (std::size_t p = 1; p <= pattern.size(); ++p) {
                const char16_t c = pattern[p - 1];
                if (c == u'%') {
                    // "%" either stands for nothing, which leaves the result of the shorter
                    // pattern, or takes one more unit of the text and stays in force.
                    match[t][p] = match[t][p - 1] || (t > 0 && match[t - 1][p]);
                } else if (t > 0) {
                    match[t][p] = match[t - 1][p - 1] && (c == u'_' || FoldForComparison(c) == FoldForComparison(text[t - 1]));
                }
            }
        }
        return match[text.size()][pattern.size()];
    };
    // The empty string is put in by hand, because grow adds only strings that are at least one
    // character longer than its prefix.
    std::vector<std::u16string> texts{u""};
    std::vector<std::u16string> patterns{u""};
    // Held in a std::function so that the lambda can call itself by name through its reference
    // capture.
    const std::function<void(std::u16string, std::u16string_view, std::size_t, std::vector<std::u16string>&)> grow =
        [&](std::u16string prefix, std::u16string_view alphabet, std::size_t left, std::vector<std::u16string>& out) {
            if (left == 0) return;
            for (const char16_t c : alphabet) {
                out.push_back(prefix + c);
                grow(prefix + c, alphabet, left - 1, out);
            }
        };
    // Gives 63 texts of up to 5 letters and 341 patterns of up to 4, so 21483 pairs. The letter
    // cases are opposite in the two alphabets, so every letter match also goes through folding.
    // Each added length multiplies the work.
    grow(u"", u"aB", 5, texts);
    grow(u"", u"Ab%_", 4, patterns);
    for (const auto& pattern : patterns) {
        for (const auto& text : texts) {
            ASSERT_EQ(TextMatchesLike(text, pattern), reference(text, pattern))
                << testing::PrintToString(text) << " LIKE " << testing::PrintToString(pattern);
        }
    }
}

}  // namespace
}  // namespace jet
