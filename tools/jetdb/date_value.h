// Jet dates: days since 1899-12-30 as a double, the fraction being the time of day
// (counted forwards from the whole day also for dates before 1899-12-30).
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace jetdb {

// "YYYY-MM-DD HH:MM:SS", rounded to the second; a value outside the years 100 to 9999
// (or no number at all) as the number itself.
std::string FormatJetDate(double days);

// "YYYY-MM-DDTHH:MM:SS" (years 100 to 9999, as Access takes them) to the Jet day
// number; anything else, or a date or time that does not exist, is refused naming it.
[[nodiscard]] base::Result<double> ParseJetDate(std::string_view text);

}  // namespace jetdb
