// Connection texts: "KEYWORD=value;KEYWORD=value;...". Keywords are case-insensitive
// and the first occurrence of a keyword counts. Two dialects differ only in how a
// value that could end early or add keywords of its own is protected: the ODBC style
// (the driver's texts) writes it in braces with every "}" doubled; the OLE DB style
// (the compaction's texts, "Provider=...;Data Source=...") in double quotes with
// every '"' doubled, and also reads single quotes the same way.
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

// The OLE DB style: keywords may hold blanks ("Data Source"); unquoted values lose
// their surrounding blanks. Fails with InvalidArgument like ParseConnectionText, and
// for an unterminated quote or text after a quoted value.
base::Result<ConnectionKeywords> ParseOleDbConnectionText(std::string_view text);

// `value` as it must be written after "Keyword=" in an OLE DB text.
std::string OleDbConnectionValue(std::string_view value);

}  // namespace jet
