/*
 * Checks the base64 encoder, the message layout and the title search against literal text. The
 * message is searched for fragments rather than compared whole, so header lines not named here can
 * change without failing these tests.
 */
#include "mhtml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The inputs cover each remainder of a length divided by three. The last one has an explicit
// length because it starts with a zero byte, and its result uses both '/' and '+'.
TEST(Base64Lines, EncodesTheStandardVectorsAndWrapsAt76) {
    const struct {
        std::string in, out;
    } cases[] = {{"", ""},          {"f", "Zg==\r\n"},         {"fo", "Zm8=\r\n"},
                 {"foo", "Zm9v\r\n"}, {"foob", "Zm9vYg==\r\n"}, {std::string("\0\xff\xfe", 3), "AP/+\r\n"}};
    for (const auto& c : cases) EXPECT_EQ(helpdoc::Base64Lines(c.in), c.out) << c.in;

    const std::string lines = helpdoc::Base64Lines(std::string(60, 'x'));  // 80 characters
    EXPECT_EQ(lines.find("\r\n"), 76u);
    // 60 bytes encode to 80 characters, split into 76 and 4, with a CRLF after each line.
    EXPECT_EQ(lines.size(), 80u + 2 * 2);
}

TEST(BuildMhtml, PacksThePageFirstAndNamesEveryPartForThePage) {
    const std::vector<helpdoc::MhtmlPart> parts{{"text/html; charset=\"utf-8\"", "help.html", "<img src=\"main.png\">"},
                                                {"image/png", "main.png", std::string("\x89PNG\0", 5)}};
    const std::string document = helpdoc::BuildMhtml("Help", parts);

    EXPECT_NE(document.find("Subject: =?utf-8?B?SGVscA==?=\r\n"), std::string::npos);
    EXPECT_NE(document.find("Content-Type: multipart/related; type=\"text/html\"; boundary="), std::string::npos);
    const std::size_t page = document.find("Content-Location: file:///tessaro/help/help.html\r\n");
    const std::size_t picture = document.find("Content-Location: file:///tessaro/help/main.png\r\n");
    ASSERT_NE(page, std::string::npos);
    ASSERT_NE(picture, std::string::npos);
    // Readers show the first part as the page, so its position matters and not just its presence.
    EXPECT_LT(page, picture);
    // The blank line in the pattern proves that the body starts right after the part's headers.
    EXPECT_NE(document.find("\r\n\r\niVBORwA=\r\n"), std::string::npos);  // the picture's bytes, zero included
    EXPECT_TRUE(document.ends_with("--\r\n"));
}

TEST(TitleOf, TakesThePageTitle) {
    EXPECT_EQ(helpdoc::TitleOf("<html><head><title>Help</title></head>"), "Help");
    EXPECT_EQ(helpdoc::TitleOf("<html>"), "");
    // A title that is never closed counts as none, instead of running on to the end of the page.
    EXPECT_EQ(helpdoc::TitleOf("<title>unclosed"), "");
}

}  // namespace
