#include "net/leading_number.h"

#include <cstdlib>
#include <string>

namespace net {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

}  // namespace

// The accepted prefix is cut out first, so the C library's conversion sees only plain
// decimal notation (no "inf", "nan" or hexadecimal forms that it would also take).
float LeadingNumber(std::string_view text) noexcept {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t integer_end = SkipDigits(text, pos);
    bool any_digit = integer_end > pos;
    pos = integer_end;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fraction_end = SkipDigits(text, pos + 1);
        any_digit = any_digit || fraction_end > pos + 1;
        pos = fraction_end;
    }
    if (!any_digit) return 0.0f;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponent_end = SkipDigits(text, exponent);
        if (exponent_end > exponent) pos = exponent_end;
    }
    const std::string number(text.substr(start, pos - start));
    return std::strtof(number.c_str(), nullptr);
}

}  // namespace net
