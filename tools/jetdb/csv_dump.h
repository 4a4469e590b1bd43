// CSV export of one table in UTF-8: the header line of column names, then one line
// per row; texts quoted with doubled quotes, binary data as upper-case hex, dates as
// "YYYY-MM-DD HH:MM:SS", GUIDs as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", currency
// amounts with four decimals, other numbers as the shortest text that reads back the
// same, NULL as an empty field.
#pragma once

#include <ostream>

#include "base/status.h"
#include "jet/table/table_access.h"

namespace jetdb {

struct CsvOptions {
    bool quote_empty_text = true;  // false: an empty text is written like NULL, as mdb-export does
};

[[nodiscard]] base::Status DumpCsv(jet::TableAccess& table, std::ostream& out, CsvOptions options = {});

}  // namespace jetdb
