/*
 * Splits an address into host, port and path, and composes the verb and header text of a request,
 * working on byte strings alone. hostOf and portOf both cut their part out of HostAndPort, so they
 * agree on where the host ends; pathOf looks that host up again in the full address and takes
 * everything from the next slash. The scans step by whole code page 936 characters, so a second
 * byte that looks like a letter cannot start a match. headerTextFor expects a verb that has been
 * through verbFor.
 */
#include "net/http_request.h"

#include <array>
#include <cmath>

#include "base/gbk.h"
#include "net/leading_number.h"

namespace net {
namespace {

constexpr std::string_view kScheme = "http://";

struct DefaultHeader {
    std::string_view name;  // searched for, ignoring letter case
    std::string_view line;  // added when the name is absent; empty: built from the address
};

constexpr std::string_view kRefererName = "Referer: ";
// Table order is the order in which missing lines are added. Each name ends in a colon and a
// blank, which keeps "Accept: " from matching "Accept-Language: ".
constexpr std::array kDefaultHeaders = {
    DefaultHeader{"Accept: ",
                  "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
                  "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n"},
    DefaultHeader{kRefererName, {}},
    DefaultHeader{"Accept-Language: ", "Accept-Language: zh-cn\r\n"},
};

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only single-byte characters change; the second byte of a double-byte character may
// look like an ASCII letter and is left alone.
std::string AsciiLowerText(std::string_view text) {
    std::string out(text);
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t length = base::gbk::CharLength(out, pos);
        if (length == 1) out[pos] = AsciiLower(out[pos]);
        pos += length;
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal sizes let the loop index both texts with one counter.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Byte position of `needle` in `text` at or after `from`, ignoring letter case, trying
// only positions where a character starts.
std::size_t FindIgnoringCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    // The bound is written as a sum because `text.size() - needle.size()` would wrap around when
    // the needle is the longer one. An empty needle matches at `from` at once.
    for (std::size_t pos = from; pos + needle.size() <= text.size(); pos += base::gbk::CharLength(text, pos))
        if (EqualsIgnoringCase(text.substr(pos, needle.size()), needle)) return pos;
    return std::string_view::npos;
}

// `from` must be the start of a character, since each step measures the character at `pos`.
std::size_t FindCharacter(std::string_view text, char wanted, std::size_t from = 0) {
    for (std::size_t pos = from; pos < text.size(); pos += base::gbk::CharLength(text, pos))
        if (text[pos] == wanted) return pos;
    return std::string_view::npos;
}

// substr stops at the end of a short address, and the size comparison then fails, so "http" has no
// scheme.
bool HasScheme(std::string_view url) { return EqualsIgnoringCase(url.substr(0, kScheme.size()), kScheme); }

// The part between the scheme and the first "/": host with any ":port".
std::string_view HostAndPort(std::string_view url) {
    const std::size_t start = HasScheme(url) ? kScheme.size() : 0;
    const std::size_t slash = FindCharacter(url, '/', start);
    return url.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
}

}  // namespace

std::string HttpRequest::hostOf(std::string_view url) {
    std::string_view host = HostAndPort(url);
    // Without a colon the search gives npos, and substr then keeps the whole host.
    host = host.substr(0, FindCharacter(host, ':'));
    return AsciiLowerText(host);
}

int HttpRequest::portOf(std::string_view url) {
    const std::string_view host = HostAndPort(url);
    const std::size_t colon = FindCharacter(host, ':');
    if (colon == std::string_view::npos) return kDefaultPort;
    // The text after the colon need not be all digits: "81x" gives 81, while "abc" and an empty
    // text give 0.
    const float port = LeadingNumber(host.substr(colon + 1));
    // Beyond any port, and beyond what an int holds: not a port at all.
    if (!(std::fabs(port) < 1e9f)) return 0;
    // The limit above keeps this cast within an int; a fraction is dropped, so 80.9 gives 80.
    return static_cast<int>(port);
}

std::string HttpRequest::pathOf(std::string_view url) {
    const std::size_t start = HasScheme(url) ? kScheme.size() : 0;
    const std::size_t host = FindIgnoringCase(url, hostOf(url), start);
    const std::size_t slash = FindCharacter(url, '/', host == std::string_view::npos ? start : host);
    return slash == std::string_view::npos ? std::string("/") : std::string(url.substr(slash));
}

std::string HttpRequest::verbFor(std::string_view method) {
    std::string upper(method);
    for (char& c : upper) c = AsciiUpper(c);
    // The upper-case copy serves the comparison alone.
    return upper == "POST" ? std::string(method) : std::string("GET");
}

std::string HttpRequest::headerTextFor(std::string_view url, std::string_view verb, std::string_view headers,
                                       std::string_view body) {
    std::string text(headers);
    for (const DefaultHeader& header : kDefaultHeaders) {
        if (FindIgnoringCase(text, header.name) != std::string::npos) continue;
        // The Referer is the requested address itself, so its line cannot stand in the constant
        // table.
        if (header.name == kRefererName)
            text.append(kRefererName).append(url).append("\r\n");
        else
            text.append(header.line);
    }
    // After verbFor a verb other than "GET" is some spelling of POST, so "post" gets these lines
    // too.
    if (verb != "GET" && !body.empty()) {
        text.append("Content-Type: application/x-www-form-urlencoded\r\n");
        // The length counts bytes, not characters: a double-byte character adds 2.
        text.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    }
    return text;
}

}  // namespace net
