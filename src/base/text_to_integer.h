// Text to integer as the settings and coordinate readers use it: leading blanks are
// skipped, an optional sign is taken, then decimal digits up to the first other
// character. Full-width digits, signs and the ideographic space count as their ASCII
// forms. A text without digits gives 0; values beyond the int range are clamped.
#pragma once

#include <string_view>

namespace base {

int TextToInteger(std::string_view gbk_text) noexcept;

}  // namespace base
