// Rows of a damaged file decoded without trusting them: a row counts only when every
// part of it lies where its own counts and offsets say, within the row, and every text
// is whole. Long values are followed as far as they lead; a value whose chain breaks
// keeps the part read (a memo cut at a whole character) and says why it was cut.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/long_value.h"
#include "jet/table/table_access.h"
#include "jet/table/table_def.h"

namespace jet {

struct CutValue {
    std::size_t column = 0;  // index into the columns decoded
    std::size_t bytes_saved = 0;
    std::size_t bytes_declared = 0;
    std::string reason;
};

struct SalvagedRow {
    std::vector<Value> values;  // in the order of the columns given
    std::vector<CutValue> cuts;
};

// `columns` is def.byId(). Corrupt, saying what does not fit, for a row that does not
// decode whole; a long value whose chain breaks is a cut, not a failure.
[[nodiscard]] base::Result<SalvagedRow> DecodeRowStrictly(const TableDef& def,
                                                          const std::vector<const ColumnDef*>& columns, ByteView row,
                                                          const LongValueRowFetcher& fetch);

// The longest prefix of stored text bytes (plain or compressed) that ends on a whole
// character, as text.
std::u16string WholeCharacters(ByteView stored);

}  // namespace jet
