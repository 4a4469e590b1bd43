// ODBC-style connection texts: "KEYWORD=value;KEYWORD=value;...". Keywords are
// case-insensitive and the first occurrence of a keyword counts. A value that holds
// ";" or "}" or starts with "{" or a blank is written in braces with every "}"
// doubled, so no value can end early or add keywords of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"

namespace jet {

using ConnectionKeywords = std::vector<std::pair<std::string, std::string>>;

// Fails with InvalidArgument for a pair without "=", an empty keyword, or an
// unterminated or malformed braced value.
base::Result<ConnectionKeywords> ParseConnectionText(std::string_view text);

// The value of `keyword` (first occurrence), or none.
std::optional<std::string> FindKeyword(const ConnectionKeywords& keywords, std::string_view keyword);

// `value` as it must be written after "KEYWORD=": unchanged when that is safe,
// else in braces.
std::string ConnectionValue(std::string_view value);

}  // namespace jet
