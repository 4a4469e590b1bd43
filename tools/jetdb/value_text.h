// The values of jetdb's command line and output as text: what `jetdb sql` binds
// (int:, double:, currency:, date:, guid:, null:, text:) and how currency amounts,
// GUIDs and floating numbers are shown. A text that is not a value of its kind is
// refused with the reason, never bound changed.
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"
#include "jet/sql/statement_executor.h"

namespace jetdb {

// One statement value from its command-line form (UTF-8).
[[nodiscard]] base::Result<jet::Parameter> ParseValue(std::string_view arg);

// "[-]DIGITS[.DIGITS]" with at most four decimals, exactly.
[[nodiscard]] base::Result<jet::Currency> ParseCurrency(std::string_view text);
// "-12.3456": always four decimals.
std::string FormatCurrency(jet::Currency amount);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in hex digits of either case.
[[nodiscard]] base::Result<jet::GuidValue> ParseGuid(std::string_view text);
// The same form in upper case, from the 16 stored bytes.
std::string FormatGuid(const jet::Bytes& stored);

// The shortest text that reads back as the same double.
std::string FormatNumber(double value);

}  // namespace jetdb
