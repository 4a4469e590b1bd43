/*
 * Checks the layout with a made-up font in which each byte is 10 pixels wide, so expected
 * positions can be worked out by hand. Small helpers build the pieces of a page and the placed
 * pieces expected from them, and whole lists are compared, field by field.
 */
#include "ui/adbox/ad_layout.h"

#include <gtest/gtest.h>

namespace adbox {
namespace {

// Every byte 10 pixels wide: lines of 10 bytes in a box 100 wide, three lines high.
BoxMetrics Box() { return {100, 60, 20, [](std::string_view text) { return static_cast<int>(text.size()) * 10; }}; }

AdPage Page(std::vector<AdPiece> pieces) { return {std::move(pieces)}; }
AdPiece Text(std::string text) { return {AdPiece::Kind::Text, std::move(text), {}}; }
AdPiece Link(std::string text) { return {AdPiece::Kind::Link, std::move(text), "http://x.example/"}; }
AdPiece Break() { return {AdPiece::Kind::LineBreak, {}, {}}; }

PlacedPiece PlacedText(std::string text, int x, int y) {
    const int width = static_cast<int>(text.size()) * 10;
    return {false, std::move(text), {}, x, y, width, 20};
}
// The width is given and not computed, because a link may be cut: 13 bytes measure 130 pixels but
// are placed 100 wide.
PlacedPiece PlacedLink(std::string text, int x, int y, int width) {
    return {true, std::move(text), "http://x.example/", x, y, width, 20};
}

// In the wrapping case ten bytes fit, up to and including the second blank, so the first line
// keeps that blank. In the case below the box, the third break moves to y 60, where a line of 20
// no longer fits in 60, and the link is left out.
TEST(AdLayout, FlowsWrapsAndClipsToTheBox) {
    const struct {
        const char* name;
        AdPage page;
        std::vector<PlacedPiece> placed;
    } cases[] = {
        {"side by side", Page({Text("ab "), Link("cd"), Text(" e")}),
         {PlacedText("ab ", 0, 0), PlacedLink("cd", 30, 0, 20), PlacedText(" e", 50, 0)}},
        {"line break", Page({Text("ab"), Break(), Link("cd")}), {PlacedText("ab", 0, 0), PlacedLink("cd", 0, 20, 20)}},
        {"wrap at a blank", Page({Text("aaaa bbbb cccc")}),
         {PlacedText("aaaa bbbb ", 0, 0), PlacedText("cccc", 0, 20)}},
        {"wrap anywhere without blanks", Page({Text("中文中文中文中文")}),  // 16 bytes
         {PlacedText("中文中文中", 0, 0), PlacedText("文中文", 0, 20)}},
        {"a link that does not fit moves down", Page({Text("12345678"), Link("abc")}),
         {PlacedText("12345678", 0, 0), PlacedLink("abc", 0, 20, 30)}},
        {"a link wider than the box is cut", Page({Link("0123456789abc")}), {PlacedLink("0123456789abc", 0, 0, 100)}},
        {"below the box nothing shows", Page({Text("a"), Break(), Text("b"), Break(), Text("c"), Break(), Link("d")}),
         {PlacedText("a", 0, 0), PlacedText("b", 0, 20), PlacedText("c", 0, 40)}},
        {"no blanks at a line's start", Page({Text("0123456789"), Text("   x")}),
         {PlacedText("0123456789", 0, 0), PlacedText("x", 0, 20)}},
    };
    for (const auto& c : cases) EXPECT_EQ(LayOut(c.page, Box()), c.placed) << c.name;
}

// The text would need 100 lines of ten characters. Three fit, at y 0, 20 and 40.
TEST(AdLayout, TextLongerThanTheBoxEndsAtItsBottom) {
    const std::vector<PlacedPiece> placed = LayOut(Page({Text(std::string(1000, 'x'))}), Box());
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed.back().y, 40);
}

}  // namespace
}  // namespace adbox
