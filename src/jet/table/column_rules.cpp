/*
 * Turns stored properties into column rules, works out default values and judges values against
 * the rules. ColumnRulesFrom and TableValidationRule pick the rules out of the property owners.
 * EvaluateDefault runs an expression through ParseLiteral, which knows nothing of the column, and
 * then through Convert, which fits the literal to the column's type. The parsing helpers report
 * failure as an empty optional, and EvaluateDefault turns that into an error naming the
 * expression.
 */
#include "jet/table/column_rules.h"

#include <cmath>
#include <cstdlib>
#include <variant>

#include "base/utf8.h"

namespace jet {
namespace {

// A literal of an Access expression, before it meets its column.
struct Number {
    double value;
    std::u16string text;  // as written, for text columns
};
// The fraction is the time of day: 1.5 is 1899-12-31 12:00.
struct Date {
    double days;  // since 1899-12-30, as Date/Time columns store them
};
using Literal = std::variant<std::monostate, bool, Number, std::u16string, Date>;

// Only a to z change; an accented letter stays as it is and so matches only itself.
char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// `upper` must be given in upper case, since only `text` is folded.
bool IsWord(std::u16string_view text, std::u16string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FoldAscii(text[i]) != upper[i]) return false;
    }
    return true;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Strips spaces and tabs but no line breaks. The result still points into the caller's text.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    return text;
}

// Scans sign, digits, fraction and exponent by hand and demands that nothing is left over. strtod
// alone would also take "inf" or hexadecimal and would stop quietly at the "abc" of "12abc".
std::optional<Number> ParseNumber(std::u16string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    const std::size_t digits_from = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    std::size_t digits = i - digits_from;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const std::size_t fraction_from = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        digits += i - fraction_from;
    }
    // Digits on either side of the point will do: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
        const std::size_t exponent_from = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i == exponent_from) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // The scan let through just digits, signs, a point and an e, so narrowing each character loses
    // nothing.
    const std::string ascii(text.begin(), text.end());
    return Number{std::strtod(ascii.c_str(), nullptr), std::u16string(text)};
}

// "text" or 'text', the quote doubled inside.
std::optional<std::u16string> ParseQuoted(std::u16string_view text) {
    // The length check keeps a lone quote from serving as both the opening and the closing one.
    if (text.size() < 2 || (text.front() != u'"' && text.front() != u'\'') || text.back() != text.front()) {
        return std::nullopt;
    }
    const char16_t quote = text.front();
    std::u16string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == quote) {
            // An inner quote needs a partner that is not the closing quote. In "a""b" the pair
            // gives one quote, for a"b; in "a"" the second inner quote is the closing one, so the
            // text is refused.
            if (i + 2 >= text.size() || text[i + 1] != quote) return std::nullopt;
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Days from 1970-01-01 of a proleptic Gregorian date (the usual civil-day count).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years run from March here, which puts the leap day last; January and February belong to the
    // year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // is in era -1.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 gives 0, January 1 gives 306. For m > 2 the -3 turns
    // unsigned and the sum wraps back to the right small number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, era 4 and year of era 369, so doe is 135080; 4 * 146097 +
    // 135080 is 719468, and the result is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool ValidDate(int y, int m, int d) {
    // The month is checked before it indexes the table below. Years under 100 are refused, so
    // "1/2/04" fails instead of having its century guessed.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Splits "12/31/2004 13:05:00" into unsigned numbers and the separators between them.
struct Pieces {
    std::vector<int> numbers;
    std::u16string separators;
    std::u16string suffix;  // AM or PM, upper case
};

// "12/31/2004 13:05:00" gives the numbers 12, 31, 2004, 13, 5, 0 and the separators "// ::". Which
// of them form a date or a time is left to ParseDate.
std::optional<Pieces> SplitDate(std::u16string_view text) {
    Pieces pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            long value = 0;
            while (i < text.size() && IsDigit(text[i])) {
                value = value * 10 + (text[i] - u'0');
                // Checked after each digit, so a long run of digits stops here before it can
                // overflow.
                if (value > 99999) return std::nullopt;
                ++i;
            }
            pieces.numbers.push_back(static_cast<int>(value));
        } else if (text[i] == u'/' || text[i] == u'-' || text[i] == u':' || text[i] == u' ') {
            // A run of spaces counts as one separator, so a date and its time may stand further
            // apart.
            if (text[i] != u' ' || pieces.separators.empty() || pieces.separators.back() != u' ') {
                pieces.separators.push_back(text[i]);
            }
            ++i;
        } else {
            // AM or PM must be all that is left. The space before it was recorded as a separator
            // and is dropped again after the loop.
            const std::u16string_view rest = Trimmed(text.substr(i));
            if (!IsWord(rest, u"AM") && !IsWord(rest, u"PM")) return std::nullopt;
            pieces.suffix = {FoldAscii(rest[0]), u'M'};
            break;
        }
    }
    while (!pieces.separators.empty() && pieces.separators.back() == u' ') pieces.separators.pop_back();
    return pieces;
}

// #m/d/yyyy#, #yyyy-mm-dd#, either with a time h:mm[:ss] [AM|PM], or a time alone.
std::optional<Date> ParseDate(std::u16string_view text) {
    const auto pieces = SplitDate(text);
    if (!pieces) return std::nullopt;
    const auto& n = pieces->numbers;
    const std::u16string& sep = pieces->separators;
    std::size_t used = 0;
    double days = 0;
    bool has_date = false;
    // Without two equal date separators in front, all the numbers are read as a time.
    if (n.size() >= 3 && sep.size() >= 2 && sep[0] == sep[1] && (sep[0] == u'/' || sep[0] == u'-')) {
        // With dashes the size of the first number decides the order: 2004-12-31 starts with the
        // year, 12-31-2004 with the month. With slashes the month comes first.
        const bool iso = sep[0] == u'-' && n[0] >= 100;
        const int y = iso ? n[0] : n[2];
        const int m = iso ? n[1] : n[0];
        const int d = iso ? n[2] : n[1];
        if (!ValidDate(y, m, d)) return std::nullopt;
        // Counted from 1899-12-30, so 1900-01-01 is 2.
        days = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                                   DaysFromCivil(1899, 12, 30));
        used = 3;
        has_date = true;
    }
    double time = 0;
    if (used < n.size()) {
        const std::size_t first_sep = has_date ? 2 : 0;
        // Separators 0 and 1 belong to the date, number 2 must be the space, and the colons of the
        // time start at number 3.
        if (has_date && (sep.size() <= first_sep || sep[first_sep] != u' ')) return std::nullopt;
        const std::size_t time_sep = has_date ? first_sep + 1 : 0;
        const std::size_t parts = n.size() - used;
        if (parts < 2 || parts > 3) return std::nullopt;
        for (std::size_t k = 0; k + 1 < parts; ++k) {
            if (sep.size() <= time_sep + k || sep[time_sep + k] != u':') return std::nullopt;
        }
        int h = n[used];
        const int mi = n[used + 1];
        const int s = parts == 3 ? n[used + 2] : 0;
        if (!pieces->suffix.empty()) {
            if (h < 1 || h > 12) return std::nullopt;
            // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
            h = (h % 12) + (pieces->suffix == u"PM" ? 12 : 0);
        }
        // Upper bounds are enough: a minus sign is a separator to SplitDate, so no number is
        // negative.
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
        time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    } else if (!has_date || !pieces->suffix.empty() || sep.size() != 2) {
        // A date alone must end after its third number, with no AM or PM and no further separator.
        // Empty text ends up here too.
        return std::nullopt;
    }
    // Before 1899-12-30 the time still counts forward from midnight: -1.25 is
    // 1899-12-29 06:00.
    return Date{days < 0 ? days - time : days + time};
}

// An empty optional means "not a literal", while a Literal holding monostate is a real Null. Words
// are tried before quoted text, but "Yes" in quotes stays text because its quotes keep it from
// matching the word.
std::optional<Literal> ParseLiteral(std::u16string_view expression) {
    std::u16string_view text = Trimmed(expression);
    if (!text.empty() && text.front() == u'=') text = Trimmed(text.substr(1));
    if (text.empty() || IsWord(text, u"NULL")) return Literal{};
    for (auto word : {u"TRUE", u"YES", u"ON"}) {
        if (IsWord(text, word)) return Literal{true};
    }
    for (auto word : {u"FALSE", u"NO", u"OFF"}) {
        if (IsWord(text, word)) return Literal{false};
    }
    if (auto quoted = ParseQuoted(text)) return Literal{std::move(*quoted)};
    if (text.size() >= 2 && text.front() == u'#' && text.back() == u'#') {
        if (auto date = ParseDate(text.substr(1, text.size() - 2))) return Literal{*date};
        return std::nullopt;
    }
    if (auto number = ParseNumber(text)) return Literal{std::move(*number)};
    return std::nullopt;
}

bool IsIntegral(ColumnType type) {
    return type == ColumnType::Byte || type == ColumnType::Integer || type == ColumnType::Long;
}

// Date/Time is among these because it holds a count of days: a plain number can be the default of
// a date column, and a date that of a Double.
bool IsFloating(ColumnType type) {
    return type == ColumnType::Currency || type == ColumnType::Single || type == ColumnType::Double ||
           type == ColumnType::DateTime;
}

// The literal as a value of the column's type; none where Access would convert in a
// way not built here.
std::optional<Value> Convert(ColumnType type, const Literal& literal) {
    if (std::holds_alternative<std::monostate>(literal)) return Value{};
    const bool text_column = type == ColumnType::Text || type == ColumnType::Memo;
    if (const auto* truth = std::get_if<bool>(&literal)) {
        if (type == ColumnType::Boolean) return Value{*truth};
        // Access's True is -1.
        if (IsIntegral(type)) return Value{std::int64_t{*truth ? -1 : 0}};
        if (IsFloating(type)) return Value{*truth ? -1.0 : 0.0};
        return std::nullopt;
    }
    if (const auto* number = std::get_if<Number>(&literal)) {
        if (type == ColumnType::Boolean) return Value{number->value != 0};
        if (IsIntegral(type)) {
            // Access rounds half to even when a number meets an integer column.
            const double rounded = std::nearbyint(number->value);
            // Tested before the cast, which is undefined for a double outside the integer's range.
            // It also stops the infinity that "1e999" parses to.
            if (!std::isfinite(rounded) || std::fabs(rounded) > 4e9) return std::nullopt;
            // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
            return Value{static_cast<std::int64_t>(rounded)};
        }
        if (IsFloating(type)) return Value{number->value};
        // The text as written is kept, so 1.50 does not turn into 1.5.
        if (text_column) return Value{number->text};
        return std::nullopt;
    }
    if (const auto* text = std::get_if<std::u16string>(&literal)) {
        if (text_column) return Value{*text};
        return std::nullopt;
    }
    // The other alternatives have returned by now, so this get cannot throw.
    const Date& date = std::get<Date>(literal);
    if (IsFloating(type)) return Value{date.days};
    return std::nullopt;
}

}  // namespace

// The result runs parallel to `columns`. A column that no owner matches keeps the defaults of
// ColumnRule, and if several owners match, the properties of a later one replace those of an
// earlier one.
std::vector<ColumnRule> ColumnRulesFrom(const std::vector<PropertyOwner>& owners, const std::vector<ColumnInfo>& columns) {
    std::vector<ColumnRule> rules(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto name = base::utf8::ToUtf16(columns[i].name);
        if (!name.ok()) continue;
        for (const PropertyOwner& owner : owners) {
            // An owner without a name is not a column; TableValidationRule reads those. Equal
            // sizes let the loop below index both names.
            if (owner.name.empty() || owner.name.size() != name->size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < owner.name.size() && same; ++k) {
                same = FoldAscii(owner.name[k]) == FoldAscii(name.value()[k]);
            }
            if (!same) continue;
            // A value that cannot be read as a yes or no falls back to the same default as a
            // missing property.
            if (const auto* p = owner.find(u"Required"); p && p->ddl) rules[i].required = PropertyBool(*p).value_or(false);
            if (const auto* p = owner.find(u"AllowZeroLength"); p && p->ddl) {
                rules[i].allow_zero_length = PropertyBool(*p).value_or(true);
            }
            if (const auto* p = owner.find(u"DefaultValue"); p && p->ddl) rules[i].default_value = PropertyText(*p);
            if (const auto* p = owner.find(u"ValidationRule"); p && p->ddl) {
                rules[i].validation_rule = PropertyText(*p);
                // An empty expression is no rule. Left in place, it would make CheckColumnRule
                // refuse every value but Null.
                if (rules[i].validation_rule && rules[i].validation_rule->empty()) rules[i].validation_rule.reset();
            }
        }
    }
    return rules;
}

std::optional<std::u16string> TableValidationRule(const std::vector<PropertyOwner>& owners) {
    for (const PropertyOwner& owner : owners) {
        if (!owner.name.empty()) continue;
        const auto* p = owner.find(u"ValidationRule");
        if (!p || !p->ddl) continue;
        auto rule = PropertyText(*p);
        // An empty rule does not end the search; a later nameless owner may still have one.
        if (rule && !rule->empty()) return rule;
    }
    return std::nullopt;
}

base::Result<Value> EvaluateDefault(const ColumnInfo& column, std::u16string_view expression) {
    const auto literal = ParseLiteral(expression);
    std::optional<Value> value;
    if (literal) value = Convert(column.type, *literal);
    // Tests whether there is a result at all: a default of Null is a result and passes.
    if (!value) {
        return base::Status::Unsupported("the default value " + base::utf8::FromUtf16(expression) + " of column " +
                                         column.name + " is beyond this engine; give the column a value");
    }
    return std::move(*value);
}

base::Status CheckColumnRule(std::string_view table, const ColumnInfo& column, const ColumnRule& rule, const Value& value) {
    // A Yes/No column stores No for Null: it always has a value.
    if (rule.required && IsNull(value) && column.type != ColumnType::Boolean) {
        return base::Status::InvalidArgument("column " + column.name + " of table " + std::string(table) +
                                             " is required and cannot be Null");
    }
    if (rule.validation_rule && !IsNull(value)) {
        return base::Status::Unsupported("column " + column.name + " of table " + std::string(table) +
                                         " has the validation rule " + base::utf8::FromUtf16(*rule.validation_rule) +
                                         ", which this engine cannot evaluate");
    }
    // The pointer is null for anything but text, so Null is not taken for a zero-length text.
    const auto* text = std::get_if<std::u16string>(&value);
    if (!rule.allow_zero_length && text && text->empty()) {
        return base::Status::InvalidArgument("column " + column.name + " of table " + std::string(table) +
                                             " does not allow a zero-length text");
    }
    return base::Status::Ok();
}

}  // namespace jet
