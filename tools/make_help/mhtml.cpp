/*
 * Builds an MHTML message as one string. BuildMhtml writes the message headers and then, for each
 * part, a boundary, the part's headers and its bytes as wrapped base64, ending with the closing
 * boundary. Base64 does the encoding, unwrapped for the subject and through Base64Lines for part
 * bodies. TitleOf stands apart and supplies callers with a subject taken from the page.
 */
#include "mhtml.h"

#include <cstdint>

namespace helpdoc {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// '-' and '_' are not base64 characters, so no encoded line can hold the boundary.
constexpr std::string_view kBoundary = "----=_TessaroHelp_Part_0";
// Pages resolve relative names against their own location, so all parts share one base.
constexpr std::string_view kBase = "file:///tessaro/help/";

std::string Base64(std::string_view bytes) {
    std::string out;
    // Four characters for each started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t matter where char is signed: a byte from 0x80 up would otherwise
        // spread its sign bits over the whole group.
        const std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                    static_cast<std::uint8_t>(bytes[i + 1]) << 8 | static_cast<std::uint8_t>(bytes[i + 2]);
        // Takes six bits at a time from the top: "foo" is 0x666F6F, which splits into 25, 38, 61,
        // 47 and gives "Zm9v".
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes left over are padded with zero bits on the right, and '=' fills the
        // group up to four characters: "f" gives "Zg==", "fo" gives "Zm8=".
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (rest == 2) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

std::string Base64Lines(std::string_view bytes) {
    const std::string encoded = Base64(bytes);
    constexpr std::size_t kLine = 76;
    std::string out;
    for (std::size_t at = 0; at < encoded.size(); at += kLine) {
        // append stops at the end of the string, so the last line may be shorter; empty input
        // gives no line at all.
        out.append(encoded, at, kLine);
        out += "\r\n";
    }
    return out;
}

// Matches the lower-case tags exactly and takes the first title, returned as written with entities
// left undecoded.
std::string TitleOf(std::string_view html) {
    const std::size_t open = html.find("<title>");
    if (open == std::string_view::npos) return {};
    const std::size_t start = open + 7;
    const std::size_t close = html.find("</title>", start);
    if (close == std::string_view::npos) return {};
    return std::string(html.substr(start, close - start));
}

std::string BuildMhtml(std::string_view subject, std::span<const MhtmlPart> parts) {
    std::string out;
    out += "From: <Tessaro>\r\n";
    // Header lines are ASCII, so the UTF-8 subject travels as a base64 encoded word.
    out += "Subject: =?utf-8?B?" + Base64(subject) + "?=\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/related; type=\"text/html\"; boundary=\"";
    out += kBoundary;
    // The blank line ends the message headers; MIME readers skip the sentence after it.
    out += "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n";
    for (const MhtmlPart& part : parts) {
        out += "\r\n--";
        out += kBoundary;
        out += "\r\nContent-Type: " + part.content_type + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Location: ";
        out += kBase;
        // The second CRLF is the blank line between a part's headers and its body.
        out += part.name + "\r\n\r\n";
        out += Base64Lines(part.bytes);
    }
    // The two hyphens after this last boundary mark the end of the message.
    out += "\r\n--";
    out += kBoundary;
    out += "--\r\n";
    return out;
}

}  // namespace helpdoc
