/*
 * Runs the parser on a complete source of one comment line and thirteen keys, then on copies with
 * one line changed or added. Join builds the text from the list, so index n in kLines is line n +
 * 1 in an error message. The error cases compare part of the message, which ties them to the
 * parser's wording as well as to its line count.
 */
#include "skin/skin_source.h"

#include <gtest/gtest.h>

#include <string>

namespace skin {
namespace {

// The lines of a complete source; cases replace or drop single lines. The face is
// written as UTF-8 bytes: narrow literals here are code page 936.
const std::vector<std::string> kLines = {
    "# comment",
    "window.background = #F3F6FA",
    "window.text=#1f2933",
    "  group.text =  #2B6CB0  ",
    "button.face = #E4ECF5",
    "button.text = #000000",
    "edit.background = #FFFFFF",
    "edit.text = #010203",
    "list.background = #FEFEFE",
    "list.text = #0A0B0C",
    "font.face = \xE5\xAE\x8B\xE4\xBD\x93",  // 宋体
    "font.points = 9",
    "font.weight = 400",
    "font.charset = 134",
};

// The last line gets the ending too; the parser counts no extra line for it, as nothing is left
// after it.
std::string Join(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

TEST(SkinSourceTest, ParsesAllKeysWithCommentsSpacesAndCrLf) {
    // The same values must come out for both endings, which relies on the parser trimming '\r'.
    for (const char* end : {"\n", "\r\n"}) {
        const auto scheme = ParseSkinSource(Join(kLines, end));
        // Stops the test here on failure, since the checks below read the scheme inside the
        // result.
        ASSERT_TRUE(scheme.ok()) << scheme.status().message();
        EXPECT_EQ(scheme->colour(ColourRole::WindowBackground), (Rgb{0xF3, 0xF6, 0xFA}));
        EXPECT_EQ(scheme->colour(ColourRole::WindowText), (Rgb{0x1F, 0x29, 0x33}));
        EXPECT_EQ(scheme->colour(ColourRole::GroupText), (Rgb{0x2B, 0x6C, 0xB0}));
        EXPECT_EQ(scheme->colour(ColourRole::EditText), (Rgb{1, 2, 3}));
        EXPECT_EQ(scheme->colour(ColourRole::ListText), (Rgb{0x0A, 0x0B, 0x0C}));
        EXPECT_EQ(scheme->font_face, u"宋体");
        EXPECT_EQ(scheme->font_points, 9);
        EXPECT_EQ(scheme->font_weight, 400);
        EXPECT_EQ(scheme->font_charset, 134);
        EXPECT_TRUE(IsValidScheme(scheme.value()));
    }
}

TEST(SkinSourceTest, FaceOutsideTheBasicPlaneBecomesASurrogatePair) {
    std::vector<std::string> lines = kLines;
    // Index 10 is the font.face line. Its four-byte character becomes two units, so the face has
    // three with the 'A'.
    lines[10] = "font.face = A\xF0\x9F\x98\x80";  // U+1F600
    const auto scheme = ParseSkinSource(Join(lines));
    ASSERT_TRUE(scheme.ok()) << scheme.status().message();
    EXPECT_EQ(scheme->font_face, (std::u16string{u'A', char16_t(0xD83D), char16_t(0xDE00)}));
}

TEST(SkinSourceTest, RejectsBadLinesNamingTheLine) {
    struct Case {
        std::size_t line;  // index into kLines to replace, or kLines.size() to append
        std::string text;
        std::string message_part;
    };
    const std::vector<Case> cases = {
        {1, "window.background #F3F6FA", "line 2: expected key = value"},
        {kLines.size(), "window.colour = #000000", "line 15: unknown key 'window.colour'"},
        {kLines.size(), "font.points = 10", "line 15: 'font.points' given twice"},
        {1, "window.background = #F3F6F", "line 2: bad value"},
        {1, "window.background = F3F6FA0", "line 2: bad value"},
        {1, "window.background = #GG0000", "line 2: bad value"},
        {1, "window.background = #+F0000", "line 2: bad value"},
        {11, "font.points = 5", "line 12: bad value"},
        {11, "font.points = 73", "line 12: bad value"},
        {11, "font.points = 9pt", "line 12: bad value"},
        {11, "font.points = -9", "line 12: bad value"},
        {12, "font.weight = 950", "line 13: bad value"},
        {13, "font.charset = 256", "line 14: bad value"},
        {10, "font.face =", "line 11: bad value"},
        {10, "font.face = " + std::string(32, 'A'), "line 11: bad value"},
        {10, "font.face = \xE5\xAE", "line 11: bad value"},          // cut short
        {10, "font.face = \xC0\xAF", "line 11: bad value"},          // overlong '/'
        {10, "font.face = \xED\xA0\x80", "line 11: bad value"},      // a lone surrogate
        {10, "font.face = \xF4\x90\x80\x80", "line 11: bad value"},  // above U+10FFFF
        {3, "# group.text = #2B6CB0", "'group.text' missing"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the one changed line the only cause of the failure.
        std::vector<std::string> lines = kLines;
        if (c.line < lines.size()) lines[c.line] = c.text;
        else lines.push_back(c.text);
        const auto scheme = ParseSkinSource(Join(lines));
        ASSERT_FALSE(scheme.ok()) << c.text;
        EXPECT_NE(scheme.status().message().find(c.message_part), std::string::npos)
            << c.text << " gave: " << scheme.status().message();
    }
    // Empty text never enters the line loop; it fails in the search for missing keys.
    EXPECT_FALSE(ParseSkinSource("").ok());
}

}  // namespace
}  // namespace skin
