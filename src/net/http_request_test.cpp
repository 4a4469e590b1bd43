/*
 * Checks the portable part of HttpRequest, the address splitting and the verb and header text,
 * without any network. The header tests compare the complete text, so the order of the lines and
 * their line ends are fixed along with their content.
 */
#include "net/http_request.h"

#include <gtest/gtest.h>

namespace net {
namespace {

// Every address goes through all three functions, because one misjudged host end would shift the
// port and the path as well. The port rows cover a plain number, none at all, no digits, digits
// followed by a letter, and 99999999999, which is above the 1e9 limit in portOf and so gives 0.
TEST(HttpRequest, SplitsAddressesIntoHostPortAndPath) {
    const struct {
        const char* url;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"hTTp://WWW.Example.COM:8080/a/B.asp?x=1&Y=2", "www.example.com", 8080, "/a/B.asp?x=1&Y=2"},
        {"http://www.example.com", "www.example.com", 80, "/"},
        {"www.example.com/dir/page.htm", "www.example.com", 80, "/dir/page.htm"},
        {"http://www.example.com:abc/x", "www.example.com", 0, "/x"},
        {"http://www.example.com:81x/", "www.example.com", 81, "/"},
        {"http://www.example.com:99999999999/", "www.example.com", 0, "/"},
        // Only plain HTTP: the secure scheme's name becomes the host.
        {"https://secure.example.com/x", "https", 0, "//secure.example.com/x"},
        {"", "", 80, "/"},
        // The second byte of a double-byte character is not a letter to lower.
        {"http://\xB0\x41X.example/\xB0\x41", "\xB0\x41x.example", 80, "/\xB0\x41"},
    };
    for (const auto& c : cases) {
        // The address is printed on failure, since all rows share these three lines.
        EXPECT_EQ(HttpRequest::hostOf(c.url), c.host) << c.url;
        EXPECT_EQ(HttpRequest::portOf(c.url), c.port) << c.url;
        EXPECT_EQ(HttpRequest::pathOf(c.url), c.path) << c.url;
    }
}

// "POST " with its trailing blank becomes GET: the method is compared whole, without trimming.
TEST(HttpRequest, OnlyPostInAnyCaseIsSentAsGivenEverythingElseIsGet) {
    const struct {
        const char* method;
        const char* verb;
    } cases[] = {{"POST", "POST"}, {"post", "post"}, {"PoSt", "PoSt"}, {"PUT", "GET"}, {"get", "GET"}, {"", "GET"},
                 {"POST ", "GET"}};
    for (const auto& c : cases) EXPECT_EQ(HttpRequest::verbFor(c.method), c.verb) << c.method;
}

constexpr const char* kUrl = "http://host.example/page";
// The expected line is written out again here, as the table in the source file is local to it; a
// changed default has to be changed in both places.
constexpr const char* kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

TEST(HttpRequest, DefaultHeadersAreAddedInOrderWhenTheirNamesAreMissing) {
    // With no caller lines all three defaults appear, in table order.
    EXPECT_EQ(HttpRequest::headerTextFor(kUrl, "GET", "", ""),
              std::string(kAccept) + "Referer: http://host.example/page\r\nAccept-Language: zh-cn\r\n");
    // Names are found whatever their letter case; given lines stay first and unchanged.
    EXPECT_EQ(HttpRequest::headerTextFor(kUrl, "GET", "accept: text/plain\r\nREFERER: x\r\n", ""),
              "accept: text/plain\r\nREFERER: x\r\nAccept-Language: zh-cn\r\n");
    // "Accept: " is not inside "Accept-Language: ", so that line alone does not stop it.
    EXPECT_EQ(HttpRequest::headerTextFor(kUrl, "GET", "Accept-Language: en\r\n", ""),
              std::string("Accept-Language: en\r\n") + kAccept + "Referer: http://host.example/page\r\n");
}

TEST(HttpRequest, APostWithABodyGetsItsTypeAndLengthOthersDoNot) {
    // What both kinds of request get when the caller gives no headers; the cases below differ in
    // what stands around it.
    const std::string defaults = std::string(kAccept) + "Referer: http://host.example/page\r\nAccept-Language: zh-cn\r\n";
    // "a=1&b=" is 6 bytes and the double-byte character 2, hence the length 8.
    EXPECT_EQ(HttpRequest::headerTextFor(kUrl, "post", "", "a=1&b=\xD6\xD0"),
              defaults + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 8\r\n");
    // Added even when the caller gave its own.
    EXPECT_EQ(HttpRequest::headerTextFor(kUrl, "POST", "Content-Length: 1\r\n", "xy"),
              "Content-Length: 1\r\n" + defaults + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 2\r\n");
    // Each of these two calls misses one condition, the body here and the POST below, so neither
    // gets a type or length.
    EXPECT_EQ(HttpRequest::headerTextFor(kUrl, "POST", "", ""), defaults);
    EXPECT_EQ(HttpRequest::headerTextFor(kUrl, "GET", "", "ignored"), defaults);
}

}  // namespace
}  // namespace net
