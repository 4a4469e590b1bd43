/*
 * Runs ReadAdPage on small hand-written pages and compares the whole list of pieces, so a stray,
 * missing or wrongly merged piece fails as surely as wrong text. Text, Link and Break build the
 * expected pieces, and Read supplies the fixed page address and drops the AdPage wrapper. Tables
 * of cases print the page on failure, since several share one check. The Chinese literals are code
 * page 936 bytes, the form in which ReadAdPage hands out its texts.
 */
#include "ui/adbox/ad_page.h"

#include <gtest/gtest.h>

#include <string>

namespace adbox {
namespace {

// The directory and the file name both matter to the expected links: "a.htm" lands in /REDARID/,
// while "../help.htm" climbs to the root.
constexpr std::string_view kPageAddress = "http://www.tessaro.example/REDARID/flash.htm";

AdPiece Text(std::string text) { return {AdPiece::Kind::Text, std::move(text), {}}; }
AdPiece Link(std::string text, std::string address) { return {AdPiece::Kind::Link, std::move(text), std::move(address)}; }
AdPiece Break() { return {AdPiece::Kind::LineBreak, {}, {}}; }

// With no headers given there is neither a status to reject nor a charset from the response, so
// the page alone decides.
std::vector<AdPiece> Read(std::string_view page, std::string_view headers = {}) {
    return ReadAdPage(page, headers, kPageAddress).pieces;
}

TEST(AdPage, ARealisticAdvertisementPage) {
    // The script holds "<", "&&" and a quoted link, none of which may show or end the script
    // early. The line end and three spaces before 礼包 shrink to one blank, and the blank after it
    // goes because a new block follows. The image contributes its alt text to the link around it.
    const std::string page =
        "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
        "<title>广告</title><style>body { font: 12px; } a:hover { color: red }</style>\r\n"
        "<script type=\"text/javascript\">if (a < b && c) document.write('<a href=x>no</a>');</script>\r\n"
        "</head><body>\r\n<!-- top banner -->\r\n"
        "<div class=ad>  新版上线：<a href=\"http://game.example/news?id=7&amp;from=ad\" target=_blank>点此查看</a>\r\n"
        "   礼包 </div>\r\n<p><a href='/REDARID/flash.htm'>刷新</a> | <a href=../help.htm><img src=x.gif alt=\"帮助\"></a></p>"
        "</body></html>";
    EXPECT_EQ(Read(page), (std::vector<AdPiece>{
                              Text("新版上线："),
                              Link("点此查看", "http://game.example/news?id=7&from=ad"),
                              Text(" 礼包"),
                              Break(),
                              Link("刷新", "http://www.tessaro.example/REDARID/flash.htm"),
                              Text(" | "),
                              Link("帮助", "http://www.tessaro.example/help.htm"),
                          }));
}

TEST(AdPage, CharacterReferencesAndBlanks) {
    // Numeric references are Unicode values: 20013 is hexadecimal 4E2D, 中. The row of question
    // marks holds zero, 1114112 (one past the last code point, 10FFFF), half of a surrogate pair
    // and a number too long for an integer; each gives one "?". In the last row blanks collapse
    // across tags, so the two around "<i>" count as one.
    const struct {
        std::string page;
        std::string shown;
    } cases[] = {
        {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
        {"&#20013;&#x6587;&#X6587;", "中文文"},
        {"x&nbsp;&nbsp;y", "x  y"},                          // no-break blanks do not collapse
        {"&unknown; &amp &#; &#xZZ; a&b", "&unknown; &amp &#; &#xZZ; a&b"},  // not references: as written
        {"&#0;&#1114112;&#xD800;&#99999999999999999999;", "????"},          // no character
        {"  one \r\n\t two  ", "one two"},
        {"1 <b>2</b> <i> 3 </i> 4", "1 2 3 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.page), std::vector<AdPiece>{Text(c.shown)}) << c.page;
}

TEST(AdPage, LinksWithoutAddressOrTextAndNestedTags) {
    // An anchor without href is no link, and its text joins what follows into a single piece
    // rather than two.
    EXPECT_EQ(Read("<a name=top>anchor</a> text"), std::vector<AdPiece>{Text("anchor text")});
    // An image without alt text leaves the link nothing to show, so no empty Link piece may
    // appear.
    EXPECT_EQ(Read("<a href=a.htm><img src=x.gif></a>after"), std::vector<AdPiece>{Text("after")});
    EXPECT_EQ(Read("<a href=a.htm><b>bold <i>and</i></b> plain</a>"),
              std::vector<AdPiece>{Link("bold and plain", "http://www.tessaro.example/REDARID/a.htm")});
    // An anchor inside another ends it; a stray end tag ends nothing.
    EXPECT_EQ(Read("</a><a href=1>one<a href=2>two</a>three"),
              (std::vector<AdPiece>{Link("one", "http://www.tessaro.example/REDARID/1"),
                                    Link("two", "http://www.tessaro.example/REDARID/2"), Text("three")}));
    // Blanks at a link's ends stay between it and its neighbours.
    EXPECT_EQ(Read("go<a href=x> here </a>now"),
              (std::vector<AdPiece>{Text("go "), Link("here", "http://www.tessaro.example/REDARID/x"), Text(" now")}));
}

TEST(AdPage, BrokenMarkupNeverLosesTheRestOfThePage) {
    // A "<" opens a tag only when something like a name follows, so "a < b" and "c<3" stay text.
    // An unclosed quote, comment or script takes the rest of the page with it. "</scriptx>" does
    // not end a script, but "</script >" does. Line breaks at either end vanish and doubled ones
    // become one. Tag and attribute names match in either case, while the address keeps its
    // capitals.
    const struct {
        std::string page;
        std::vector<AdPiece> pieces;
    } cases[] = {
        {"a < b and c<3", {Text("a < b and c<3")}},
        {"text <b", {Text("text")}},
        {"<a href=\"x.htm>never closed", {}},
        {"<!-- comment without end <a href=x>hidden</a>", {}},
        {"<script>document.write('x')", {}},
        {"before<script>x</scriptx>y</script >after", {Text("beforeafter")}},
        {"<p><p><br/><br>one<br><br>two<p>", {Text("one"), Break(), Text("two")}},
        {"<a href=x", {}},
        {"<=>x</ >y", {Text("<=>xy")}},
        {"<A HREF=UP.HTM>up</A>", {Link("up", "http://www.tessaro.example/REDARID/UP.HTM")}},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.page), c.pieces) << c.page;
}

TEST(AdPage, CharsetComesFromTheMarkTheResponseOrThePage) {
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in UTF-8
    const std::string gbk = "中文";                          // the literal is code page 936
    // The first row names no charset at all and is read as code page 936. In the row with both
    // sources the bytes are GBK, so trusting the page's "utf-8" would garble them. In the last row
    // the cut-off sequence E4 B8 gives one "?" and the "z" after it survives; its literal is split
    // because "b" would otherwise be read as a further hexadecimal digit of \xFF.
    const struct {
        std::string page;
        std::string headers;
        std::string shown;
    } cases[] = {
        {gbk, "", "中文"},
        {utf8, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n", "中文"},
        {"\xEF\xBB\xBF" + utf8, "", "中文"},
        {"<meta charset=\"utf-8\">" + utf8, "", "中文"},
        {"<meta http-equiv=content-type content='text/html; charset=utf8'>" + utf8, "", "中文"},
        // The response's word goes before the page's.
        {"<meta charset=utf-8>" + gbk, "HTTP/1.1 200 OK\r\ncontent-type: text/html;charset=\"GBK\"\r\n", "中文"},
        // Malformed UTF-8 shows "?" and the text goes on.
        {"<meta charset=utf-8>a\xFF" "b\xE4\xB8z", "", "a?b?z"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.page, c.headers), std::vector<AdPiece>{Text(c.shown)}) << c.page;
}

TEST(AdPage, AnErrorResponseShowsNothing) {
    // The body is well-formed text that would show by itself, so only the status line can empty
    // the result.
    EXPECT_TRUE(Read("<p>Not Found</p>", "HTTP/1.1 404 Not Found\r\n\r\n").empty());
    EXPECT_TRUE(Read("<p>oops</p>", "HTTP/1.1 500 Internal Server Error\r\n").empty());
    EXPECT_EQ(Read("ad", "HTTP/1.1 200 OK\r\n"), std::vector<AdPiece>{Text("ad")});
}

TEST(AdPage, AHugePageIsReadWithinItsBounds) {
    std::string page;
    // Builds four times the readable size. A link takes about twenty bytes, so even the first 64
    // KiB holds far more than kMaxLinks of them.
    for (int i = 0; page.size() < 4 * kMaxPageBytes; ++i) page += "<a href=l" + std::to_string(i) + ">w</a> ";
    const AdPage read = ReadAdPage(page, {}, kPageAddress);
    std::size_t links = 0;
    // The comparison adds 1 for a link and 0 for anything else.
    for (const AdPiece& piece : read.pieces) links += piece.kind == AdPiece::Kind::Link;
    EXPECT_EQ(links, kMaxLinks);
    EXPECT_LE(read.pieces.size(), kMaxPieces);

    // One endless run of text is cut, whole characters only.
    const AdPage long_text = ReadAdPage(std::string(kMaxPageBytes, 'x') + "中文", {}, kPageAddress);
    // An assertion rather than an expectation, because the next line indexes the first piece.
    ASSERT_EQ(long_text.pieces.size(), 1u);
    EXPECT_EQ(long_text.pieces[0].text, std::string(kMaxPieceBytes, 'x'));
    // One byte and then pairs give odd sizes, ending at 1025. The last character fills offsets
    // 1023 and 1024, so a cut at 1024 would split it and the text must stop at 1023 bytes.
    std::string chinese = "a";  // the limit falls in the middle of a character
    while (chinese.size() < kMaxPieceBytes + 1) chinese += "中";
    EXPECT_EQ(ReadAdPage(chinese, {}, kPageAddress).pieces.at(0).text, chinese.substr(0, kMaxPieceBytes - 1));

    // A page of nothing but markup starts.
    EXPECT_EQ(ReadAdPage(std::string(kMaxPageBytes, '<'), {}, kPageAddress).pieces.size(), 1u);
}

}  // namespace
}  // namespace adbox
