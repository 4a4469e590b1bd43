/*
 * Converts between values and the text a user types or reads. ParseValue picks a parser by the
 * argument's prefix and wraps the result as a statement parameter; malformed input comes back as
 * an InvalidArgument status that quotes the text. Currency is handled as a 64-bit count of
 * ten-thousandths, without floating point. GUID parsing and formatting walk the same shape string
 * and byte-order table, which keeps them inverse to each other.
 */
#include "value_text.h"

#include <charconv>
#include <cmath>

#include "base/check.h"
#include "base/utf8.h"
#include "date_value.h"

namespace jetdb {
namespace {

constexpr int kCurrencyDecimals = 4;

// The stored position of each byte of a GUID's text, in the order the text names them:
// the first three groups are little-endian numbers, the last two plain bytes.
constexpr int kGuidStoredOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
// An h stands for a hex digit; the other characters must appear literally. Each group has an even
// number of digits, so the loops below can take them in pairs.
constexpr std::string_view kGuidShape = "{hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh}";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True for an empty text as well, so a caller that needs at least one digit has to test for that
// itself.
bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

base::Result<jet::Currency> ParseCurrency(std::string_view text) {
    const auto refused = [&](const char* why) {
        return base::Status::InvalidArgument(std::string(why) + ": " + std::string(text));
    };
    std::string_view rest = text;
    const bool negative = rest.starts_with('-');
    if (negative) rest.remove_prefix(1);
    // Without a point, find gives npos and the whole part takes all of the rest.
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    // Digits are required before the point, and after it when there is one: "5", "0.5" and "-3.25"
    // pass, while ".5", "5." and "-" are refused.
    if (whole.empty() || !AllDigits(whole) || !AllDigits(decimals) ||
        (point != std::string_view::npos && decimals.empty())) {
        return refused("not a currency amount");
    }
    if (decimals.size() > kCurrencyDecimals) return refused("a currency amount has at most 4 decimal places");
    // Digits are gathered as a negative number: its range reaches one further.
    std::int64_t amount = 0;
    const auto add_digit = [&](char c) {
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. The division rounds
        // towards zero, which gives the lowest amount that can still take this digit:
        // -922337203685477580 accepts an 8, reaching INT64_MIN exactly, but refuses a 9.
        if (amount < (INT64_MIN + digit) / 10) return false;
        amount = amount * 10 - digit;
        return true;
    };
    for (char c : whole) {
        if (!add_digit(c)) return refused("currency amount out of range");
    }
    // Missing decimals count as zeros, so the amount is always scaled by 10000: "12.5" gathers 1,
    // 2, 5, 0, 0, 0 and ends as 125000.
    for (std::size_t i = 0; i < kCurrencyDecimals; ++i) {
        if (!add_digit(i < decimals.size() ? decimals[i] : '0')) return refused("currency amount out of range");
    }
    if (!negative) {
        // INT64_MIN cannot be negated, so 922337203685477.5808 is refused although the same amount
        // with a minus sign is accepted.
        if (amount == INT64_MIN) return refused("currency amount out of range");
        amount = -amount;
    }
    return jet::Currency{amount};
}

std::string FormatCurrency(jet::Currency amount) {
    const std::int64_t value = amount.ten_thousandths;
    // The magnitude as unsigned: the most negative amount has no positive twin.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Zeros are padded on the left: an amount of -5 has magnitude 5, decimals "0005" and the text
    // "-0.0005". The sign is added separately because the whole part, 0, cannot carry it.
    std::string decimals = std::to_string(magnitude % 10000);
    decimals.insert(0, kCurrencyDecimals - decimals.size(), '0');
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + decimals;
}

base::Result<jet::GuidValue> ParseGuid(std::string_view text) {
    const auto refused = [&] {
        return base::Status::InvalidArgument("not a GUID ({XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}): " + std::string(text));
    };
    if (text.size() != kGuidShape.size()) return refused();
    jet::GuidValue guid;
    int byte = 0;
    for (std::size_t i = 0; i < kGuidShape.size(); ++i) {
        if (kGuidShape[i] != 'h') {
            if (text[i] != kGuidShape[i]) return refused();
            continue;
        }
        const int high = HexDigit(text[i]);
        // Reading one ahead stays inside the text, because its length matches the shape and digits
        // come in pairs. A dash in a digit's place gives -1 and is refused.
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return refused();
        // For a text starting "{00112233-", the bytes 00, 11, 22, 33 go to positions 3, 2, 1, 0.
        guid.bytes[kGuidStoredOrder[byte++]] = static_cast<std::uint8_t>(high * 16 + low);
        ++i;
    }
    BASE_CHECK(byte == 16);
    return guid;
}

std::string FormatGuid(const jet::Bytes& stored) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Callers must test the length first, as the table below indexes all 16 bytes.
    BASE_CHECK(stored.size() == 16);
    std::string text;
    int byte = 0;
    for (std::size_t i = 0; i < kGuidShape.size(); ++i) {
        if (kGuidShape[i] != 'h') {
            text.push_back(kGuidShape[i]);
            continue;
        }
        const std::uint8_t value = stored[kGuidStoredOrder[byte++]];
        text.push_back(kHex[value >> 4]);
        text.push_back(kHex[value & 15]);
        ++i;
    }
    return text;
}

std::string FormatNumber(double value) {
    // Plain digits where other readers print them (from 1e-7 up to 1e21), else an exponent.
    char buffer[512];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
    // Without a precision, to_chars writes the shortest digits that read back as the same double:
    // 0.1 gives "0.1" and 1e21 gives "1e+21". NaN and infinity fail the range test and take the
    // second form.
    const auto [end, error] = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                    : std::to_chars(buffer, buffer + sizeof buffer, value);
    BASE_CHECK(error == std::errc());
    return std::string(buffer, end);
}

// Prefixes are case-sensitive. Once one matches, bad content is an error and does not fall back to
// text: "int:abc" is refused, while "INT:5" is stored as a text.
base::Result<jet::Parameter> ParseValue(std::string_view arg) {
    if (arg == "null:") return jet::Parameter{};
    if (arg.starts_with("int:")) {
        const std::string_view digits = arg.substr(4);
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The end must be reached, because from_chars stops quietly at the first character it
        // cannot use: "12abc" would otherwise pass as 12.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
            return base::Status::InvalidArgument("not a whole number: " + std::string(arg));
        }
        return jet::Parameter{number};
    }
    if (arg.starts_with("double:")) {
        const std::string_view digits = arg.substr(7);
        double number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars also accepts "inf" and "nan", hence the separate finiteness test.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(number)) {
            return base::Status::InvalidArgument("not a finite number: " + std::string(arg));
        }
        return jet::Parameter{number};
    }
    if (arg.starts_with("currency:")) {
        BASE_ASSIGN_OR_RETURN(const jet::Currency amount, ParseCurrency(arg.substr(9)));
        return jet::Parameter{amount};
    }
    if (arg.starts_with("date:")) {
        BASE_ASSIGN_OR_RETURN(const double days, ParseJetDate(arg.substr(5)));
        // The wrapper keeps a date distinct from a plain double parameter.
        return jet::Parameter{jet::DateValue{days}};
    }
    if (arg.starts_with("guid:")) {
        BASE_ASSIGN_OR_RETURN(const jet::GuidValue guid, ParseGuid(arg.substr(5)));
        return jet::Parameter{guid};
    }
    // Command lines here are UTF-8; a malformed one is refused, never stored changed.
    const std::string_view text = arg.starts_with("text:") ? arg.substr(5) : arg;
    // Only one "text:" is removed, so "text:int:5" passes the literal text "int:5".
    BASE_ASSIGN_OR_RETURN(std::u16string unicode, base::utf8::ToUtf16(text));
    return jet::Parameter{std::move(unicode)};
}

}  // namespace jetdb
