// CSV as RFC 4180 writes it: fields separated by ",", records by "\r\n", a field that
// holds a comma, a quote, CR or LF in double quotes with its quotes doubled. Reading
// also takes LF-only line ends and skips empty lines; line breaks inside a quoted
// field are kept exactly. Every record remembers the line it starts on, so that
// problems can be reported the way an editor shows the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace cardtool {

struct CsvRecord {
    std::size_t line = 0;  // 1-based line of the record's first byte
    std::vector<std::string> fields;
};

// Fails at the first record that is not well formed (a quote inside an unquoted
// field, text after a closing quote, a quoted field left open), naming its line.
[[nodiscard]] base::Result<std::vector<CsvRecord>> ParseCsv(std::string_view text);

// One record with its "\r\n".
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace cardtool
