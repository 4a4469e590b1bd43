// Where a link of the advertisement page leads, and what the box does about it. A link
// is resolved against the address of the page it sits on, as a browser would; the box
// loads only its own page and hands nothing but web addresses to the shell, since
// anything else (file:, a path, javascript:) could open a local file or start a
// program named by whoever wrote the page. Texts are code page 936 bytes.
#pragma once

#include <string>
#include <string_view>

namespace adbox {

// The absolute address of `href` on the page at `page_address`: an address with a
// scheme stays as it is; "//host/…", "/path", "?query", "#part", "" and relative paths
// are resolved (with "." and ".." steps removed). A reference holding a backslash is a
// path of the local machine, not a web reference, and is not resolved. Blanks around
// the reference are dropped, and characters that may not stand in an address (controls,
// spaces, quotes, angle brackets, backquotes) are percent-encoded.
[[nodiscard]] std::string ResolveLinkAddress(std::string_view page_address, std::string_view href);

enum class Navigation {
    Load,         // the advertisement page itself: the box loads it
    OpenOutside,  // a web address elsewhere: the default browser opens it, the box reloads its page
    Ignore,       // anything else: nothing happens
};

// Byte for byte and case-sensitive against the advertisement page's address.
[[nodiscard]] Navigation NavigationFor(std::string_view address, std::string_view ad_page_address);

}  // namespace adbox
