/*
 * Turns the href of a link into an absolute address and decides what a click on an address does.
 * ResolveLinkAddress works in three steps: blanks are stripped, the reference is merged with the
 * page's address, and bytes that may not stand in an address are percent-encoded. The order
 * matters, because the scheme test must see the text without tabs and line breaks. A reference
 * that cannot be resolved is passed on unmerged instead of being reported, and NavigationFor later
 * sorts it out by its form. Nothing is kept between calls.
 */
#include "ui/adbox/link_address.h"

#include <vector>

#include "base/gbk.h"
#include "net/update_checker.h"

namespace adbox {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// blanks, eating Chinese text at the ends.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Browsers drop blanks around a reference and tabs and line breaks inside it.
std::string Cleaned(std::string_view href) {
    while (!href.empty() && IsBlank(href.front())) href.remove_prefix(1);
    while (!href.empty() && IsBlank(href.back())) href.remove_suffix(1);
    // A space inside the reference is kept here and encoded later: "a b.htm" becomes "a%20b.htm".
    std::string out;
    for (char c : href)
        if (c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// "name:" before any "/", "?" or "#".
bool HasScheme(std::string_view text) {
    // The first byte must be a letter, so "1:2" has no scheme, but "localhost:80/x" counts as
    // having one.
    if (text.empty() || !IsAsciiLetter(text.front())) return false;
    for (char c : text.substr(1)) {
        if (c == ':') return true;
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

bool ContainsBackslash(std::string_view text) {
    // Steps by whole characters, since 0x5C, the backslash, can also be the second byte of a
    // double-byte character.
    for (std::size_t pos = 0; pos < text.size(); pos += base::gbk::CharLength(text, pos))
        if (text[pos] == '\\') return true;
    return false;
}

// The parts are views into the address that was split, which must outlive them.
struct AddressParts {
    std::string_view origin;  // "scheme://authority"
    std::string_view path;    // up to the query or fragment
    std::string_view query;   // with its "?", or empty
};

bool SplitAddress(std::string_view address, AddressParts& parts) {
    const std::size_t scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos || !HasScheme(address.substr(0, scheme_end + 1))) return false;
    std::string_view rest = address;
    // The fragment goes first, so that a "/" or "?" inside it is not taken for the start of the
    // path or query.
    if (const std::size_t fragment = rest.find('#'); fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    const std::size_t authority_end = rest.find_first_of("/?", scheme_end + 3);
    parts.origin = rest.substr(0, authority_end);
    if (authority_end == std::string_view::npos) return true;
    rest.remove_prefix(authority_end);
    const std::size_t query = rest.find('?');
    parts.path = rest.substr(0, query);
    if (query != std::string_view::npos) parts.query = rest.substr(query);
    return true;
}

// "." and ".." steps of an absolute path, removed as an address resolver does.
std::string WithoutDotSteps(std::string_view path) {
    // The path must start with "/". For "/REDARID/../help.htm" the first step is pushed, popped by
    // "..", and "/help.htm" remains.
    std::vector<std::string_view> steps;
    std::size_t pos = 1;  // past the leading "/"
    bool ends_in_directory = path.size() <= 1;
    // The bound includes the size itself, so "/a/" yields a last empty step, which puts its
    // closing slash back when the steps are joined.
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view step = path.substr(pos, end - pos);
        const bool last = end == path.size();
        if (step == "..") {
            // A ".." at the root has nothing to remove and is dropped: "/../a" gives "/a".
            if (!steps.empty()) steps.pop_back();
            ends_in_directory = last;
        } else if (step == ".") {
            ends_in_directory = last;
        } else {
            steps.push_back(step);
            ends_in_directory = false;
        }
        pos = end + 1;
    }
    std::string out;
    for (std::string_view step : steps) out.append("/").append(step);
    // A path ending in a dot step names a directory: "/a/b/.." becomes "/a/", not "/a".
    if (ends_in_directory || out.empty()) out += '/';
    return out;
}

std::string Resolved(std::string_view page_address, const std::string& href) {
    if (HasScheme(href)) return href;
    if (ContainsBackslash(href)) return href;
    AddressParts base;
    if (!SplitAddress(page_address, base)) return href;
    const std::string_view base_path = base.path.empty() ? std::string_view("/") : base.path;

    if (href.starts_with("//")) return std::string(base.origin.substr(0, base.origin.find("://") + 1)) + href;
    if (href.empty()) return std::string(base.origin).append(base_path).append(base.query);
    if (href.front() == '#') return std::string(base.origin).append(base_path).append(base.query).append(href);
    if (href.front() == '?') return std::string(base.origin).append(base_path).append(href);

    // The empty, "#" and "?" forms have returned above, so the path part holds at least one byte.
    // Splitting off the rest keeps dots and slashes in a query from being treated as steps.
    const std::size_t path_end = href.find_first_of("?#");
    const std::string_view href_path = std::string_view(href).substr(0, path_end);
    const std::string_view href_rest = path_end == std::string::npos ? std::string_view() : std::string_view(href).substr(path_end);
    std::string merged;
    if (href_path.front() == '/') {
        merged = href_path;
    } else {
        // Keeps the page's directory with its slash: "/REDARID/flash.htm" leaves "/REDARID/".
        merged = base_path.substr(0, base_path.rfind('/') + 1);
        merged += href_path;
    }
    return std::string(base.origin).append(WithoutDotSteps(merged)).append(href_rest);
}

// "%" is not in the set, so a reference already holding "%20" is not encoded twice.
bool MustBeEncoded(unsigned char byte) {
    return byte <= 0x20 || byte == 0x7F || byte == '"' || byte == '<' || byte == '>' || byte == '`';
}

// A lead byte and a byte that can follow it (0x40..0xFE but 0x7F).
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
    // This test must come first: reading the next byte relies on CharLength giving 1 for the last
    // byte of the text.
    if (base::gbk::CharLength(text, pos) == 1) return 1;
    const auto trail = static_cast<unsigned char>(text[pos + 1]);
    return trail >= 0x40 && trail != 0x7F && trail != 0xFF ? 2 : 1;
}

// Double-byte characters stay whole: their second byte may look like a backquote. A
// stray lead byte does not hide the quote after it.
std::string PercentEncoded(std::string_view address) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t pos = 0; pos < address.size();) {
        const std::size_t length = CharacterLength(address, pos);
        const auto byte = static_cast<unsigned char>(address[pos]);
        // A stray lead byte also has length 1 but is outside the set, so it is copied as it is.
        if (length == 1 && MustBeEncoded(byte)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out.append(address.substr(pos, length));
        }
        pos += length;
    }
    return out;
}

// "http://" or "https://" and at least one byte of host.
bool IsWebAddressWithHost(std::string_view address) {
    if (!net::UpdateChecker::isWebAddress(address)) return false;
    // The search cannot fail once the check above has found a web address.
    const std::size_t host = address.find("://") + 3;
    return host < address.size() && address.find_first_of("/?#", host) != host;
}

}  // namespace

std::string ResolveLinkAddress(std::string_view page_address, std::string_view href) {
    return PercentEncoded(Resolved(page_address, Cleaned(href)));
}

Navigation NavigationFor(std::string_view address, std::string_view ad_page_address) {
    // Compared before the web address test, or the box's own page would open outside. A "#top"
    // link on that page differs by its fragment and so is not a Load.
    if (address == ad_page_address) return Navigation::Load;
    return IsWebAddressWithHost(address) ? Navigation::OpenOutside : Navigation::Ignore;
}

}  // namespace adbox
