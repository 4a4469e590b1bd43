// The leading decimal number of a text, as the version comparison and the address port
// read it: blanks skipped, an optional sign, digits with an optional decimal point and
// fraction, an optional exponent; whatever follows is ignored. A text that does not
// start with a number gives 0. The value is single precision, so 2.30 equals 2.3.
#pragma once

#include <string_view>

namespace net {

[[nodiscard]] float LeadingNumber(std::string_view text) noexcept;

}  // namespace net
