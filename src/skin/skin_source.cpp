/*
 * Reads skin text line by line into a SkinScheme and stops at the first error. Each line is
 * trimmed and split at its first '=', and its key must be known and not yet seen before Apply
 * parses the value. Missing keys are looked for after the last line, so in a scheme that is
 * returned each key was set once and no default is left standing. Keys are kept as views into the
 * caller's text, which must stay alive during the call.
 */
#include "skin/skin_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>

namespace skin {
namespace {

struct ColourKey {
    std::string_view key;
    ColourRole role;
};
// Looked up by key, so the order of rows matters only for which missing key is reported first.
constexpr std::array<ColourKey, kColourRoleCount> kColourKeys = {{
    {"window.background", ColourRole::WindowBackground},
    {"window.text", ColourRole::WindowText},
    {"group.text", ColourRole::GroupText},
    {"button.face", ColourRole::ButtonFace},
    {"button.text", ColourRole::ButtonText},
    {"edit.background", ColourRole::EditBackground},
    {"edit.text", ColourRole::EditText},
    {"list.background", ColourRole::ListBackground},
    {"list.text", ColourRole::ListText},
}};
constexpr std::array<std::string_view, 4> kFontKeys = {"font.face", "font.points", "font.weight", "font.charset"};
constexpr std::size_t kKeyCount = kColourKeys.size() + kFontKeys.size();

// Lines are cut at '\n' alone, so '\r' is trimmed too; otherwise it would stay on the end of
// values in CRLF text.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<Rgb> ParseColour(std::string_view text) {
    // With the length fixed at seven, the digit pairs at offsets 1, 3 and 5 can be read without
    // further bounds checks.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::array<std::uint8_t, 3> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const char* begin = text.data() + 1 + 2 * i;
        const auto [end, error] = std::from_chars(begin, begin + 2, parts[i], 16);
        // from_chars may succeed on part of a pair: for "1G" it reads the 1 and stops, which only
        // the end check catches. It accepts no '+', so "+F" is an error.
        if (error != std::errc() || end != begin + 2) return std::nullopt;
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

std::optional<unsigned> ParseNumber(std::string_view text, unsigned low, unsigned high) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a sign or a number too large for unsigned gives an error; trailing text as in
    // "9pt" leaves end short of the last character. Both bounds are inclusive.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Strict UTF-8 to UTF-16: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u16string> Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) { length = 1; code = lead; }
        else if ((lead & 0xE0) == 0xC0) { length = 2; code = lead & 0x1F; minimum = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; code = lead & 0x0F; minimum = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; code = lead & 0x07; minimum = 0x10000; }
        else return std::nullopt;
        // A sequence cut short by the end of the text fails here, before the loop below would read
        // past it.
        if (length > text.size() - i) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each following byte adds six bits: E5 AE 8B goes from 0x5 to 0x16E to 0x5B8B.
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, which is below the 0x80 that
        // two bytes must reach.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        if (code >= 0x10000) {
            // For U+1F600 the offset is 0xF600; its upper bits, 0x3D, give 0xD83D and its low ten
            // bits, 0x200, give 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

// Applies one "key = value" pair; false when the value does not fit the key.
bool Apply(std::string_view key, std::string_view value, SkinScheme& scheme) {
    for (const ColourKey& entry : kColourKeys) {
        if (entry.key != key) continue;
        const auto colour = ParseColour(value);
        // The scheme is written only when the value parsed, here and for the font keys below.
        if (colour) scheme.colour(entry.role) = *colour;
        return colour.has_value();
    }
    if (key == "font.face") {
        auto face = Utf16FromUtf8(value);
        // The limit counts UTF-16 units, so a character outside the basic plane uses two of the
        // 31.
        if (!face || face->empty() || face->size() > kMaxFontFaceUnits) return false;
        scheme.font_face = std::move(*face);
        return true;
    }
    std::optional<unsigned> number;
    if (key == "font.points") {
        number = ParseNumber(value, kMinFontPoints, kMaxFontPoints);
        if (number) scheme.font_points = static_cast<std::uint16_t>(*number);
    } else if (key == "font.weight") {
        number = ParseNumber(value, kMinFontWeight, kMaxFontWeight);
        if (number) scheme.font_weight = static_cast<std::uint16_t>(*number);
    } else if (key == "font.charset") {
        number = ParseNumber(value, 0, 255);
        if (number) scheme.font_charset = static_cast<std::uint8_t>(*number);
    }
    // Stays empty for a key that no branch matches, which would then be reported as a bad value;
    // ParseSkinSource turns unknown keys away first.
    return number.has_value();
}

// Colour keys fill the first nine places and font keys the four after them. A new font key must be
// in kFontKeys and also have a branch in Apply, or its value is refused.
constexpr std::array<std::string_view, kKeyCount> AllKeys() {
    std::array<std::string_view, kKeyCount> keys{};
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) keys[i] = kColourKeys[i].key;
    for (std::size_t i = 0; i < kFontKeys.size(); ++i) keys[kColourKeys.size() + i] = kFontKeys[i];
    return keys;
}
constexpr auto kAllKeys = AllKeys();

bool Contains(std::span<const std::string_view> keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string Quoted(std::string_view key) {
    std::string out = "'";
    out.append(key);
    out += '\'';
    return out;
}

base::Status LineError(std::size_t line, const std::string& what) {
    return base::Status::InvalidArgument("skin source line " + std::to_string(line) + ": " + what);
}

}  // namespace

base::Result<SkinScheme> ParseSkinSource(std::string_view text) {
    SkinScheme scheme;
    std::array<std::string_view, kKeyCount> seen{};
    std::size_t seen_count = 0;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline. The npos case needs its own branch, since npos + 1
        // wraps to 0, nothing would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // '#' marks a comment only at the start of a line; after a value it is part of that value.
        if (line.empty() || line.front() == '#') continue;

        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return LineError(line_number, "expected key = value");
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (!Contains(kAllKeys, key)) return LineError(line_number, "unknown key " + Quoted(key));
        if (Contains(std::span(seen).first(seen_count), key)) {
            return LineError(line_number, Quoted(key) + " given twice");
        }
        if (!Apply(key, value, scheme)) return LineError(line_number, "bad value for " + Quoted(key));
        // Recorded after the unknown and duplicate checks, so at most kKeyCount keys are stored
        // and the index stays in range.
        seen[seen_count++] = key;
    }
    for (std::string_view key : kAllKeys) {
        if (!Contains(std::span(seen).first(seen_count), key)) {
            return base::Status::InvalidArgument("skin source: " + Quoted(key) + " missing");
        }
    }
    return scheme;
}

}  // namespace skin
