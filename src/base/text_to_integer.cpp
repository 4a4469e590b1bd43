#include "base/text_to_integer.h"

#include <climits>
#include <cstdint>
#include <tuple>
#include <utility>

namespace base {
namespace {

// Code page 936 spells the full-width forms as 0xA3 followed by the ASCII byte + 0x80,
// and the ideographic space as 0xA1 0xA1.
constexpr unsigned char kFullWidthLead = 0xA3;
constexpr unsigned char kIdeographicSpaceLead = 0xA1;

struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    // The ASCII meaning of the character at pos and its length; 0 when it has none.
    std::pair<char, std::size_t> peek() const noexcept {
        if (pos >= text.size()) return {'\0', 0};
        const auto first = static_cast<unsigned char>(text[pos]);
        if (first < 0x80) return {static_cast<char>(first), 1};
        if (pos + 1 >= text.size()) return {'\0', 0};
        const auto second = static_cast<unsigned char>(text[pos + 1]);
        if (first == kFullWidthLead && second >= 0xA1 && second <= 0xFE)
            return {static_cast<char>(second - 0x80), 2};
        if (first == kIdeographicSpaceLead && second == 0xA1) return {' ', 2};
        return {'\0', 0};
    }
};

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

int TextToInteger(std::string_view gbk_text) noexcept {
    Reader reader{gbk_text};
    for (auto [c, len] = reader.peek(); len != 0 && IsBlank(c); std::tie(c, len) = reader.peek()) reader.pos += len;

    bool negative = false;
    if (auto [c, len] = reader.peek(); len != 0 && (c == '+' || c == '-')) {
        negative = c == '-';
        reader.pos += len;
    }

    std::int64_t magnitude = 0;
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(INT_MAX) + 1;
    for (auto [c, len] = reader.peek(); len != 0 && c >= '0' && c <= '9'; std::tie(c, len) = reader.peek()) {
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
        reader.pos += len;
    }
    if (magnitude > kLimit) magnitude = kLimit;
    if (negative) return static_cast<int>(-magnitude);
    return static_cast<int>(magnitude > INT_MAX ? INT_MAX : magnitude);
}

}  // namespace base
