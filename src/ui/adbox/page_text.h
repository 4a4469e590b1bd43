// The text of a web page as characters: its bytes decoded by the page's character set
// (UTF-8 when the response, a byte order mark or the page itself says so, code page
// 936 otherwise) and its character references ("&amp;", "&#20013;", "&#x4E2D;")
// replaced. Nothing here fails: bytes that are not valid in the character set, and
// references to no character, become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace adbox {

enum class PageCharset { Utf8, CodePage936 };

// `response_headers`: the raw header lines of the response (may be empty);
// `declared_charset`: the charset a <meta> element of the page names (may be empty).
// A byte order mark comes first, then the response's Content-Type, then the page.
[[nodiscard]] PageCharset ChooseCharset(std::string_view page, std::string_view response_headers,
                                        std::string_view declared_charset);

// The "charset" parameter of a Content-Type value ("text/html; charset=utf-8"), or empty.
[[nodiscard]] std::string_view CharsetParameter(std::string_view content_type);

// A byte order mark is not part of the text.
[[nodiscard]] std::u16string DecodeBytes(std::string_view bytes, PageCharset charset);

// Character references replaced; an unknown or unterminated name stays as written.
[[nodiscard]] std::u16string DecodeCharacterReferences(std::u16string_view text);

}  // namespace adbox
