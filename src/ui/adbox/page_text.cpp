/*
 * Turns the raw bytes of a web page into UTF-16 text in three steps, each building on the one
 * before. ChooseCharset settles on UTF-8 or code page 936, finding the server's label through
 * ContentType and CharsetParameter; DecodeBytes applies that choice; DecodeCharacterReferences
 * comes last and works on characters, not bytes. No state is kept between calls. The string views
 * returned here point into the caller's buffers, which must outlive them.
 */
#include "ui/adbox/page_text.h"

#include <array>

#include "base/codepage936.h"

namespace adbox {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr char16_t kReplacement = 0xFFFD;

// Folds A to Z alone, so the result does not depend on the C locale and bytes of 0x80 and above
// pass unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view wanted, std::size_t from = 0) {
    // Adding on the left rather than subtracting on the right keeps the unsigned sizes from
    // wrapping when `wanted` is longer than `text`; the loop then does not run.
    for (std::size_t pos = from; pos + wanted.size() <= text.size(); ++pos)
        if (EqualsIgnoringCase(text.substr(pos, wanted.size()), wanted)) return pos;
    return std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool IsUtf8Label(std::string_view label) {
    label = Trimmed(label);
    return EqualsIgnoringCase(label, "utf-8") || EqualsIgnoringCase(label, "utf8");
}

// The value of the Content-Type header line, or empty.
std::string_view ContentType(std::string_view headers) {
    constexpr std::string_view kName = "content-type:";
    // The first matching line wins. A last line without a line feed runs to the end of the
    // headers, and `end + 1` then stops the loop. Trimmed also takes off the carriage return left
    // by splitting at the line feed.
    for (std::size_t line = 0; line < headers.size();) {
        std::size_t end = headers.find('\n', line);
        if (end == std::string_view::npos) end = headers.size();
        const std::string_view text = headers.substr(line, end - line);
        if (text.size() >= kName.size() && EqualsIgnoringCase(text.substr(0, kName.size()), kName))
            return Trimmed(text.substr(kName.size()));
        line = end + 1;
    }
    return {};
}

void AppendCodePoint(std::u16string& out, char32_t code) {
    // A numeric reference such as "&#0;" or "&#xD800;" ends as U+FFFD here, so it cannot put a NUL
    // or half a surrogate pair into the text.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out += kReplacement;
    } else if (code >= 0x10000) {
        // U+1F600, for example, becomes 0xF600; its upper bits 0x3D give 0xD83D and its lower ten
        // bits 0x200 give 0xDE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

// Each malformed sequence gives one U+FFFD and reading goes on after its first byte.
std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        std::size_t length = 0;
        // `minimum` is the smallest code that needs this length, so overlong forms are refused: E0
        // 80 AF would read as 0x2F, below 0x800. A byte that cannot lead a sequence leaves
        // `length` at 0, which skips the loop and turns that one byte into U+FFFD.
        char32_t code = 0, minimum = 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++pos;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        }
        // A sequence cut short gives one U+FFFD for all of its bytes.
        std::size_t read = 1;
        while (length != 0 && read < length && pos + read < bytes.size() &&
               (static_cast<unsigned char>(bytes[pos + read]) & 0xC0) == 0x80) {
            // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138 and ends
            // as 0x4E2D.
            code = (code << 6) | (static_cast<unsigned char>(bytes[pos + read]) & 0x3F);
            ++read;
        }
        if (read != length || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += kReplacement;
            // `read` is at least 1, so the loop always moves on. A byte that broke the sequence
            // off is not counted and is read next as a lead byte.
            pos += read;
            continue;
        }
        AppendCodePoint(out, code);
        pos += length;
    }
    return out;
}

struct NamedReference {
    std::u16string_view name;
    char16_t character;
};

// The names an advertisement page is likely to use.
constexpr std::array kNamedReferences = {
    NamedReference{u"amp", u'&'},     NamedReference{u"lt", u'<'},      NamedReference{u"gt", u'>'},
    NamedReference{u"quot", u'"'},    NamedReference{u"apos", u'\''},   NamedReference{u"nbsp", 0x00A0},
    NamedReference{u"copy", 0x00A9},  NamedReference{u"reg", 0x00AE},   NamedReference{u"trade", 0x2122},
    NamedReference{u"middot", 0x00B7}, NamedReference{u"bull", 0x2022}, NamedReference{u"hellip", 0x2026},
    NamedReference{u"mdash", 0x2014}, NamedReference{u"ndash", 0x2013}, NamedReference{u"lsquo", 0x2018},
    NamedReference{u"rsquo", 0x2019}, NamedReference{u"ldquo", 0x201C}, NamedReference{u"rdquo", 0x201D},
    NamedReference{u"laquo", 0x00AB}, NamedReference{u"raquo", 0x00BB}, NamedReference{u"yen", 0x00A5},
    NamedReference{u"times", 0x00D7}, NamedReference{u"divide", 0x00F7}, NamedReference{u"deg", 0x00B0},
    NamedReference{u"sect", 0x00A7},  NamedReference{u"para", 0x00B6},  NamedReference{u"plusmn", 0x00B1},
};

bool IsDigit(char16_t c, int radix) {
    if (c >= u'0' && c <= u'9') return true;
    return radix == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
}

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return c - u'A' + 10;
}

// The reference at `text[pos]` ('&'): appends its character and returns the length it
// took, or 0 when it is not a reference.
std::size_t DecodeReference(std::u16string_view text, std::size_t pos, std::u16string& out) {
    std::size_t at = pos + 1;
    if (at < text.size() && text[at] == u'#') {
        ++at;
        int radix = 10;
        if (at < text.size() && (text[at] == u'x' || text[at] == u'X')) radix = 16, ++at;
        const std::size_t digits = at;
        char32_t code = 0;
        while (at < text.size() && IsDigit(text[at], radix)) {
            code = code * radix + DigitValue(text[at]);
            if (code > 0x10FFFF) code = 0x110000;  // stays out of range, never overflows
            ++at;
        }
        // "&#;" has no digits and stays as written. After digits the semicolon is optional, unlike
        // after a name.
        if (at == digits) return 0;
        if (at < text.size() && text[at] == u';') ++at;
        AppendCodePoint(out, code);
        return at - pos;
    }
    constexpr std::size_t kLongestName = 8;
    // Looks no further than eight characters of name and the semicolon, so a lone '&' does not
    // cause a search through the whole text. A longer name added to the table would not be found.
    const std::size_t semicolon = text.substr(0, at + kLongestName + 1).find(u';', at);
    if (semicolon == std::u16string_view::npos) return 0;
    const std::u16string_view name = text.substr(at, semicolon - at);
    for (const NamedReference& reference : kNamedReferences) {
        if (reference.name == name) {
            out += reference.character;
            return semicolon + 1 - pos;
        }
    }
    return 0;
}

}  // namespace

std::string_view CharsetParameter(std::string_view content_type) {
    const std::size_t found = FindIgnoringCase(content_type, "charset=");
    if (found == std::string_view::npos) return {};
    std::string_view value = content_type.substr(found + 8);
    value = value.substr(0, value.find(';'));
    value = Trimmed(value);
    // Quotes are dropped only as a matching pair; a single stray one stays part of the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

PageCharset ChooseCharset(std::string_view page, std::string_view response_headers, std::string_view declared_charset) {
    if (page.starts_with(kUtf8Mark)) return PageCharset::Utf8;
    // A charset sent by the server settles the matter even when it is neither of the two:
    // "iso-8859-1" gives code page 936, and the page's own declaration is not consulted.
    if (const std::string_view sent = CharsetParameter(ContentType(response_headers)); !sent.empty())
        return IsUtf8Label(sent) ? PageCharset::Utf8 : PageCharset::CodePage936;
    return IsUtf8Label(declared_charset) ? PageCharset::Utf8 : PageCharset::CodePage936;
}

std::u16string DecodeBytes(std::string_view bytes, PageCharset charset) {
    if (charset == PageCharset::CodePage936) return base::cp936::ToUtf16(bytes);
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    return DecodeUtf8(bytes);
}

std::u16string DecodeCharacterReferences(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == u'&') {
            // The character put out is not read again, so "&amp;lt;" gives "&lt;" and not "<".
            // When nothing was taken, the '&' alone is copied and reading goes on behind it:
            // "&&lt;" gives "&<".
            if (const std::size_t taken = DecodeReference(text, pos, out)) {
                pos += taken;
                continue;
            }
        }
        out += text[pos++];
    }
    return out;
}

}  // namespace adbox
