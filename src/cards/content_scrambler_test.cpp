#include "cards/content_scrambler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace cards {
namespace {

ContentScrambler WithRandomValue(unsigned r) {
    return ContentScrambler([r] { return r; });
}

std::string AllBytesButZero() {
    std::string text;
    for (int b = 1; b <= 255; ++b) text.push_back(static_cast<char>(b));
    return text;
}

TEST(ContentScrambler, EveryByteComesBackForEveryRandomValue) {
    const std::string text = AllBytesButZero();
    const auto& alphabet = ScrambleAlphabet::builtIn();
    for (unsigned r = 0; r < ContentScrambler::kRandomValueCount; ++r) {
        const std::string scrambled = WithRandomValue(r).scramble(text);
        ASSERT_EQ(scrambled.size(), 2 * text.size()) << "r=" << r;
        for (std::size_t i = 0; i < scrambled.size(); ++i) {
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(scrambled[i]))) << "r=" << r << " at " << i;
            if (i % 2 == 1) {
                ASSERT_LT(alphabet.positionOf(scrambled[i]), 38) << "r=" << r << " at " << i;
            }
        }
        EXPECT_EQ(ContentScrambler::unscramble(scrambled), text) << "r=" << r;
    }
}

TEST(ContentScrambler, BuiltInAlphabetHoldsEveryLetterAndDigitOnce) {
    const auto& alphabet = ScrambleAlphabet::builtIn();
    ASSERT_EQ(alphabet.size(), 62);
    for (int c = 0; c < 256; ++c) {
        const int pos = alphabet.positionOf(static_cast<char>(c));
        if (std::isalnum(c)) {
            ASSERT_GE(pos, 0) << c;
            EXPECT_EQ(alphabet.at(pos), static_cast<char>(c));
        } else {
            EXPECT_EQ(pos, ScrambleAlphabet::kNotFound) << c;
        }
    }
}

TEST(ContentScrambler, WorkedExample) {
    // Byte 65 with random value 3: a = 66, positions 66 mod 62 = 4 and 1 * 8 + 3 = 11.
    const auto& alphabet = ScrambleAlphabet::builtIn();
    const std::string pair = WithRandomValue(3).scramble("A");
    EXPECT_EQ(pair, (std::string{alphabet.at(4), alphabet.at(11)}));
    EXPECT_EQ(ContentScrambler::unscramble(pair), "A");
}

TEST(ContentScrambler, EmptyTextStaysEmpty) {
    ContentScrambler scrambler;
    EXPECT_EQ(scrambler.scramble(""), "");
    EXPECT_EQ(ContentScrambler::unscramble(""), "");
}

TEST(ContentScrambler, DrawsAFreshValuePerByteAndPerScrambler) {
    // A double-byte character is scrambled byte by byte: four characters.
    const std::string text = "13-15-23-45-55-82\r\n99-15-21-16-45-33\r\n密保卡";
    ContentScrambler first;
    ContentScrambler second;
    const std::string a = first.scramble(text);
    const std::string b = first.scramble(text);
    const std::string c = second.scramble(text);
    EXPECT_EQ(a.size(), 2 * text.size());
    // Equal forms would take the same 45 random values twice: not by chance.
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    for (const auto& form : {a, b, c}) EXPECT_EQ(ContentScrambler::unscramble(form), text);
}

TEST(ContentScrambler, SourceValuesAboveFiveAreFolded) {
    EXPECT_EQ(WithRandomValue(9).scramble("A"), WithRandomValue(3).scramble("A"));
}

TEST(ContentScrambler, UnscrambleDecodesAnyTextWithoutError) {
    // Positions in the built-in table: '0' 0, 'A' 10, 'a' 36, 'b' 37, 'c' 38, 'z' 61;
    // a character outside it counts as -2, a missing partner as 0.
    const struct {
        std::string scrambled, text;
    } cases[] = {
        {"A", "\x0A"},                       // lone character: its own position
        {"0A", "<"},                          // p2 10: q 1, r 2; 1 * 62 + 0 = 62, ^ 2
        {"A0c", "\x0A&"},                     // odd length: one byte more than half
        {"abc", "\x19&"},                     // plain text: (4 * 62 + 36) & 255 = 28, ^ 5
        {"A!", "\xF4"},                       // foreign partner: 10 ^ 254
        {"!A", ">"},                          // foreign first: 1 * 62 - 2 = 60, ^ 2
        {"!", "\xFE"},                        // foreign and alone: -2 & 255
        {"zz", "\xEA"},                       // p2 61: q 7, r 5; (7 * 62 + 61) & 255 = 239, ^ 5
        {"A000B0", "\x0A"},                   // a decoded zero byte ends the text
        {"!!A0", ""},                         // -2 ^ -2 = 0 right away
        {"0", ""},
        {std::string("A\0B0", 4), "\xF4\x0B"},  // a zero byte in the input is just foreign
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentScrambler::unscramble(c.scrambled), c.text) << '"' << c.scrambled << '"';
}

TEST(ScrambleAlphabet, AcceptsOnlyTablesThatCoverEveryByte) {
    const std::string builtin = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const struct {
        std::string characters;
        bool usable;
    } cases[] = {
        {builtin, true},
        {std::string(builtin.rbegin(), builtin.rend()), true},
        {builtin.substr(0, 46), true},   // 5 * 8 + 5 = 45: the shortest that works
        {builtin.substr(0, 45), false},
        {"", false},
        {builtin + "0", false},          // a repeated character
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrambleAlphabet::fromText(c.characters).has_value(), c.usable) << c.characters;
}

TEST(ScrambleAlphabet, OwnTableReadsBackWhatItWrote) {
    const std::string text = AllBytesButZero();
    const auto shortest = ScrambleAlphabet::fromText("zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHG");
    ASSERT_TRUE(shortest);
    for (unsigned r = 0; r < ContentScrambler::kRandomValueCount; ++r) {
        const std::string scrambled = WithRandomValue(r).scramble(text, *shortest);
        EXPECT_EQ(ContentScrambler::unscramble(scrambled, *shortest), text) << "r=" << r;
        EXPECT_NE(ContentScrambler::unscramble(scrambled), text) << "r=" << r;
    }
}

}  // namespace
}  // namespace cards
