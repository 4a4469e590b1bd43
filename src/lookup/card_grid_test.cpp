#include "lookup/card_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace lookup {
namespace {

constexpr std::string_view kSampleCard =
    "13-15-23-45-55-82\r\n99-15-21-16-45-33\r\n72-33-55-66-88-99\r\n31-54-1-45-8-32";
constexpr std::string_view kAllLetters = "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z";
constexpr std::string_view kAcross = "横向字母";
constexpr std::string_view kDown = "纵向字母";

std::string OutOfRange(std::string_view prefix, std::string_view coordinate) {
    return std::string(prefix) + std::string(coordinate) + "]坐标超出范围，请您检查或重新编辑！";
}

// The value a coordinate names, or the message that says why it names none.
std::string Answer(const CardGrid& grid, std::string_view coordinate) {
    const QueryOutcome outcome = grid.answerQuery(coordinate, coordinate, coordinate);
    if (outcome.kind == QueryOutcome::Answered) return outcome.values[0];
    EXPECT_EQ(outcome.kind, QueryOutcome::OutOfRange) << coordinate;
    return outcome.message;
}

TEST(LetterOrientation, OnlyTheExactAcrossTextMeansAcross) {
    EXPECT_EQ(LetterOrientationFromStored(kAcross), LetterOrientation::Across);
    EXPECT_EQ(LetterOrientationFromStored(kDown), LetterOrientation::Down);
    EXPECT_EQ(LetterOrientationFromStored(""), LetterOrientation::Down);
    EXPECT_EQ(LetterOrientationFromStored("横向字母 "), LetterOrientation::Down);
    for (auto orientation : {LetterOrientation::Across, LetterOrientation::Down})
        EXPECT_EQ(LetterOrientationFromStored(StoredText(orientation)), orientation);
}

TEST(CardGrid, AnswersThreeCoordinatesWithTheResultText) {
    const auto grid = CardGrid::parse(kSampleCard, kAllLetters, kAcross);
    const QueryOutcome outcome = grid.answerQuery("A1", "B2", "C3");
    ASSERT_EQ(outcome.kind, QueryOutcome::Answered);
    EXPECT_EQ(outcome.values, (std::array<std::string, 3>{"13", "15", "55"}));
    EXPECT_EQ(outcome.resultText, "13\r\n\r\n15\r\n\r\n55\r\n\r\n");
}

TEST(CardGrid, WorkedExamples) {
    // A1 and B2 name 13 and 15 either way; the third coordinate is the one under test.
    const struct {
        std::string_view orientation;
        std::string third;
        std::string expected;  // the third value, or the whole message
    } cases[] = {
        {kAcross, "F4", "32"},
        {kAcross, "B5", "数字(行)[B5]坐标超出范围，请您检查或重新编辑！"},
        {kAcross, "G1", "字母(列)[G1]坐标超出范围，请您检查或重新编辑！"},
        {kAcross, "a1", "字母(列)[a1]坐标超出范围，请您检查或重新编辑！"},
        {kDown, "B5", "45"},
        {kDown, "D6", "32"},
        {kDown, "E1", "字母(行)[E1]坐标超出范围，请您检查或重新编辑！"},
        {kDown, "a1", "字母(行)[a1]坐标超出范围，请您检查或重新编辑！"},
        {kDown, "D7", "数字(列)[D7]坐标超出范围，请您检查或重新编辑！"},
    };
    for (const auto& c : cases) {
        const auto grid = CardGrid::parse(kSampleCard, kAllLetters, c.orientation);
        const QueryOutcome outcome = grid.answerQuery("A1", "B2", c.third);
        if (outcome.kind == QueryOutcome::Answered) {
            EXPECT_EQ(outcome.values, (std::array<std::string, 3>{"13", "15", c.expected})) << c.third;
        } else {
            EXPECT_EQ(outcome.kind, QueryOutcome::OutOfRange) << c.third;
            EXPECT_EQ(outcome.message, c.expected);
            // The values found before the failing coordinate come along for display.
            EXPECT_EQ(outcome.coordinate, 3) << c.third;
            EXPECT_EQ(outcome.values, (std::array<std::string, 3>{"13", "15", ""})) << c.third;
            EXPECT_EQ(outcome.resultText, "") << c.third;
        }
    }
}

TEST(CardGrid, EdgeCases) {
    const struct {
        std::string_view content, letters, orientation;
        std::string coordinate, expected;
    } cases[] = {
        // Numbers that name no row or value; number read past blanks and up to a non-digit.
        {kSampleCard, kAllLetters, kAcross, "A0", OutOfRange("数字(行)[", "A0")},
        {kSampleCard, kAllLetters, kAcross, "A-1", OutOfRange("数字(行)[", "A-1")},
        {kSampleCard, kAllLetters, kDown, "A0", OutOfRange("数字(列)[", "A0")},
        {kSampleCard, kAllLetters, kDown, "A-1", OutOfRange("数字(列)[", "A-1")},
        {kSampleCard, kAllLetters, kAcross, "C 2", "21"},
        {kSampleCard, kAllLetters, kAcross, "C2B", "21"},
        {kSampleCard, kAllLetters, kDown, "C２", "33"},
        // A letter that is not on the card.
        {kSampleCard, kAllLetters, kAcross, "11", OutOfRange("字母(列)[", "11")},
        {kSampleCard, kAllLetters, kDown, "11", OutOfRange("字母(行)[", "11")},
        // Across checks the row number before the letter.
        {kSampleCard, kAllLetters, kAcross, "a9", OutOfRange("数字(行)[", "a9")},
        // A trailing "\r\n" adds no row; a blank line is a row without values.
        {"13-15\r\n", kAllLetters, kAcross, "A2", OutOfRange("数字(行)[", "A2")},
        {"13-15\r\n\r\n21-22", kAllLetters, kAcross, "A2", OutOfRange("字母(列)[", "A2")},
        {"13-15\r\n\r\n21-22", kAllLetters, kAcross, "B3", "22"},
        {"13-15\r\n\r\n21-22", kAllLetters, kDown, "B1", OutOfRange("数字(列)[", "B1")},
        {"13-15\r\n\r\n21-22", kAllLetters, kDown, "C2", "22"},
        // An empty value is an answer.
        {"13--15", kAllLetters, kAcross, "B1", ""},
        {"13--15", kAllLetters, kAcross, "C1", "15"},
        // Labels are neither trimmed nor case-folded.
        {kSampleCard, "A, B, C", kAcross, "A1", "13"},
        {kSampleCard, "A, B, C", kAcross, "B1", OutOfRange("字母(列)[", "B1")},
        {kSampleCard, "A, B, C", kDown, "B1", OutOfRange("字母(行)[", "B1")},
        // A letter order of the card's own.
        {kSampleCard, "Z,Y,X", kAcross, "Z1", "13"},
        {kSampleCard, "Z,Y,X", kAcross, "X2", "21"},
        {kSampleCard, "Z,Y,X", kDown, "Y3", "21"},
        {kSampleCard, "Z,Y,X", kAcross, "A1", OutOfRange("字母(列)[", "A1")},
        // A letter beyond the card's rows.
        {"13-15", kAllLetters, kDown, "B1", OutOfRange("字母(行)[", "B1")},
        // An empty card, an empty letter list.
        {"", kAllLetters, kAcross, "A1", OutOfRange("数字(行)[", "A1")},
        {"", kAllLetters, kDown, "A1", OutOfRange("字母(行)[", "A1")},
        {kSampleCard, "", kAcross, "A1", OutOfRange("字母(列)[", "A1")},
        {kSampleCard, "", kDown, "A1", OutOfRange("字母(行)[", "A1")},
    };
    for (const auto& c : cases) {
        const auto grid = CardGrid::parse(c.content, c.letters, c.orientation);
        EXPECT_EQ(Answer(grid, c.coordinate), c.expected)
            << c.coordinate << " on \"" << c.content << "\" letters \"" << c.letters << '"';
    }
}

TEST(CardGrid, EmptyValueShowsAsAnEmptyLine) {
    const auto grid = CardGrid::parse("13--15", kAllLetters, kAcross);
    const QueryOutcome outcome = grid.answerQuery("A1", "B1", "C1");
    ASSERT_EQ(outcome.kind, QueryOutcome::Answered);
    EXPECT_EQ(outcome.resultText, "13\r\n\r\n\r\n\r\n15\r\n\r\n");
}

TEST(CardGrid, ChecksPresenceOfAllThenLengthThenEachCoordinateInTurn) {
    const std::string missing[] = {
        "请输入第一坐标点！(格式为： 字母+数字 例如 A1 B2 C3)",
        "请输入第二坐标点！(格式为： 字母+数字 例如 A1 B2 C3)",
        "请输入第三坐标点！(格式为： 字母+数字 例如 A1 B2 C3)",
    };
    const std::string malformed[] = {
        "第一坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)",
        "第二坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)",
        "第三坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)",
    };
    const struct {
        std::string first, second, third;
        QueryOutcome::Kind kind;
        int coordinate;
        std::string message;
    } cases[] = {
        {"", "", "B", QueryOutcome::InputError, 1, missing[0]},
        {"A1", "", "", QueryOutcome::InputError, 2, missing[1]},
        {"A", "B1", "", QueryOutcome::InputError, 3, missing[2]},
        {"A", "B1", "C3", QueryOutcome::InputError, 1, malformed[0]},
        {"Z9", "B", "C", QueryOutcome::InputError, 2, malformed[1]},
        {"Z9", "B2", "C", QueryOutcome::InputError, 3, malformed[2]},
        // Only the length is a form check; the first coordinate that names no cell wins.
        {"A1B", "11", "Z9", QueryOutcome::OutOfRange, 2, OutOfRange("字母(列)[", "11")},
        // A double-byte character is two bytes: its first byte is the letter, no number.
        {"A1", "１", "C3", QueryOutcome::OutOfRange, 2, OutOfRange("数字(行)[", "１")},
    };
    const auto grid = CardGrid::parse(kSampleCard, kAllLetters, kAcross);
    for (const auto& c : cases) {
        const QueryOutcome outcome = grid.answerQuery(c.first, c.second, c.third);
        const auto name = c.first + "," + c.second + "," + c.third;
        EXPECT_EQ(outcome.kind, c.kind) << name;
        EXPECT_EQ(outcome.coordinate, c.coordinate) << name;
        EXPECT_EQ(outcome.message, c.message) << name;
    }
}

TEST(QueryOutcome, EmptyResultTextHasThreeDashes) {
    EXPECT_EQ(kEmptyResultText, "-\r\n\r\n-\r\n\r\n-");
}

}  // namespace
}  // namespace lookup
