// An MHTML document (a web page with its pictures in one file, RFC 2557): a
// multipart/related message whose first part is the page and whose other parts are the
// files it names, each found by its Content-Location.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace helpdoc {

struct MhtmlPart {
    std::string content_type;  // e.g. "text/html; charset=\"utf-8\"" or "image/png"
    std::string name;          // the name the page uses for it (the page's own name for the first part)
    std::string bytes;
};

// The whole document; `subject` is UTF-8. Every part is base64, so no content can
// contain the boundary.
std::string BuildMhtml(std::string_view subject, std::span<const MhtmlPart> parts);

// Base64 in lines of 76 characters, each ending with CRLF.
std::string Base64Lines(std::string_view bytes);

// The text between <title> and </title>, empty when there is none.
std::string TitleOf(std::string_view html);

}  // namespace helpdoc
