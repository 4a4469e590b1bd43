#include "date_value.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace jetdb {
namespace {

// 0100-01-01 and 9999-12-31 23:59:59, the dates Access accepts.
constexpr double kFirstJetDate = -657434.0;
constexpr double kLastJetDate = 2958465.99999;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long year = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(year + (m <= 2));
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian); the inverse of the above.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

unsigned DaysInMonth(int y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// The digits at `at` as a number; none unless all `count` of them are digits.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

base::Result<double> ParseJetDate(std::string_view text) {
    const auto refused = [&](const std::string& why) {
        return base::Status::InvalidArgument("not a date (" + why + "): " + std::string(text));
    };
    // YYYY-MM-DDTHH:MM:SS
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != kShape.size()) return refused("YYYY-MM-DDTHH:MM:SS");
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != 'd' && text[i] != kShape[i]) return refused("YYYY-MM-DDTHH:MM:SS");
    }
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return refused("YYYY-MM-DDTHH:MM:SS");
    if (*year < 100) return refused("years before 100 cannot be stored");
    if (*month < 1 || *month > 12) return refused("no month " + std::to_string(*month));
    if (*day < 1 || static_cast<unsigned>(*day) > DaysInMonth(*year, static_cast<unsigned>(*month))) {
        return refused("no such day in that month");
    }
    if (*hour > 23 || *minute > 59 || *second > 59) return refused("no such time of day");
    const long long whole = DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) + 25569;
    const double time = (*hour * 3600 + *minute * 60 + *second) / 86400.0;
    // Before 1899-12-30 the whole part is negative and the time still counts forwards.
    return whole < 0 ? static_cast<double>(whole) - time : static_cast<double>(whole) + time;
}

std::string FormatJetDate(double value) {
    // Another program's file may hold any double here; only Access's own range of dates
    // is a date, anything else is shown as the number it is.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value < kFirstJetDate || value > kLastJetDate) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", value);
        return number;
    }
    // Jet dates before 1899-12-30 count the time of day forwards from the whole day.
    double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    long long seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += value < 0 ? -1 : 1;
    }
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(static_cast<long long>(whole) - 25569, y, m, d);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02lld:%02lld:%02lld", y, m, d, seconds / 3600, (seconds / 60) % 60,
                  seconds % 60);
    return buffer;
}

}  // namespace jetdb
