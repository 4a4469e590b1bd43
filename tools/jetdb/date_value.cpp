#include "date_value.h"

#include <cmath>
#include <cstdio>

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

}  // namespace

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
