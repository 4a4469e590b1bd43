// AdPage: what the advertisement box shows of a web page — runs of text and links (their
// text and the absolute address they lead to), with line breaks where the page starts
// a new block. ReadAdPage is a small, forgiving reader of outside input: it drops
// scripts, styles, comments and the head's title, decodes the page's character set and
// character references, collapses blanks as a browser does, copes with any broken
// markup and reads at most kMaxPageBytes of the page. Texts are code page 936 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace adbox {

struct AdPiece {
    enum class Kind { Text, Link, LineBreak };
    Kind kind = Kind::Text;
    std::string text;     // Text and Link: what shows
    std::string address;  // Link: the absolute address (see ResolveLinkAddress)

    bool operator==(const AdPiece&) const = default;
};

struct AdPage {
    std::vector<AdPiece> pieces;  // never starts or ends with a line break, nor holds two in a row
};

inline constexpr std::size_t kMaxPageBytes = 64 * 1024;  // the rest of a longer page is not read
inline constexpr std::size_t kMaxLinks = 32;             // later links show as plain text
inline constexpr std::size_t kMaxPieces = 256;           // the rest of the page is left out
inline constexpr std::size_t kMaxPieceBytes = 1024;      // a longer run of text is cut

// `page_address`: where the page came from, to resolve its links against.
// `response_headers`: the raw response header lines (may be empty): a response whose
// status is not a success (2xx) gives an empty page; the charset may be named there.
[[nodiscard]] AdPage ReadAdPage(std::string_view page, std::string_view response_headers,
                                std::string_view page_address);

}  // namespace adbox
