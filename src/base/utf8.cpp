/*
 * Converts between UTF-8 and code page 936 with UTF-16 as the middle form, so each direction is
 * two steps. Reading goes through NextCodePoint, which validates one character at a time, and the
 * first failure ends the conversion with its Status. Writing goes through AppendUtf8, one template
 * for the plain and the doubling form, which replaces what it cannot encode instead of failing.
 */
#include "base/utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/codepage936.h"

namespace base::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
        // give 0xDE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Exports run every stored character through here, so the output is sized for the
// worst case (three bytes a unit; a surrogate pair gives four for two) and written
// through a pointer, and runs of ASCII go four units at a time.
template <bool kDoubling>
void AppendUtf8(std::string& out, std::u16string_view text, char16_t doubled) {
    constexpr std::uint64_t kEachUnit = 0x0001000100010001;
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size());
    char* p = out.data() + start;
    const char16_t* in = text.data();
    const char16_t* const end = in + text.size();
    while (in < end) {
        while (end - in >= 4) {
            std::uint64_t units;
            std::memcpy(&units, in, sizeof units);
            // The mask covers bits 7 to 15 of each unit, so one test clears all four as ASCII. On
            // a break the code below handles one unit, then the block is tried again from the
            // next.
            if ((units & (kEachUnit * 0xFF80)) != 0) break;  // a unit beyond ASCII
            if constexpr (kDoubling) {
                // A unit equal to `doubled` becomes zero here, and subtracting one from it sets
                // its top bit. A borrow can also flag the unit above, but only when a real match
                // lies below it, so the yes or no answer stays exact.
                const std::uint64_t x = units ^ (kEachUnit * doubled);
                if (((x - kEachUnit) & ~x & (kEachUnit * 0x8000)) != 0) break;  // a unit to double
            }
            for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(in[i]);
            p += 4;
            in += 4;
        }
        // The block loop may have used up the text, and the next line reads a unit
        // unconditionally.
        if (in == end) break;
        char32_t c = *in++;
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            if (kDoubling && c == doubled) *p++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        // The `in < end` test comes before the look at the next unit, so a high surrogate at the
        // very end is not read past and falls to the replacement.
        if (c >= 0xD800 && c <= 0xDBFF && in < end && *in >= 0xDC00 && *in <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (*in++ - 0xDC00);
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        } else {
            // U+FFFD takes three bytes, so a replaced unit still fits the space reserved for it.
            if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
            *p++ = static_cast<char>(0xE0 | (c >> 12));
        }
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    // Cuts off the unused part of the worst-case size.
    out.resize(static_cast<std::size_t>(p - out.data()));
}

// Decodes the character at `pos` and advances past it; a Status for malformed bytes.
Result<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
    // The caller must pass a `pos` inside the text. It moves only on success, so after a failure
    // it still points at the bad character's lead byte.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return char32_t{lead};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        return Status::InvalidArgument("malformed UTF-8 at byte " + std::to_string(pos + 1));
    }
    if (text.size() - pos < length) {
        return Status::InvalidArgument("truncated UTF-8 character at byte " + std::to_string(pos + 1));
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return Status::InvalidArgument("malformed UTF-8 at byte " + std::to_string(pos + i + 1));
        }
        c = (c << 6) | (next & 0x3F);
    }
    // `smallest` catches overlong forms: 0xE0 0x80 0x80 decodes to 0, below the 0x800 that three
    // bytes must reach.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return Status::InvalidArgument("malformed UTF-8 at byte " + std::to_string(pos + 1));
    }
    pos += length;
    return c;
}

}  // namespace

Result<std::u16string> ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, since no character gives more UTF-16 units than it has UTF-8 bytes.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        BASE_ASSIGN_OR_RETURN(auto c, NextCodePoint(text, pos));
        AppendUtf16(out, c);
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    AppendFromUtf16(out, text);
    return out;
}

void AppendFromUtf16(std::string& out, std::u16string_view text) { AppendUtf8<false>(out, text, 0); }

void AppendFromUtf16Doubling(std::string& out, std::u16string_view text, char doubled) {
    AppendUtf8<true>(out, text, static_cast<char16_t>(doubled));
}

Result<std::string> ToCp936(std::string_view text) {
    // Malformed UTF-8 returns here, before the code page is consulted.
    BASE_ASSIGN_OR_RETURN(const std::u16string unicode, ToUtf16(text));
    return cp936::FromUtf16Exact(unicode);
}

std::string FromCp936(std::string_view text) { return FromUtf16(cp936::ToUtf16(text)); }

}  // namespace base::utf8
