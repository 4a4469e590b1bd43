// Column values to and from the bytes of a row field. Decoding checks the field's
// size for its type; encoding checks the value against the column (type, length) and
// fails with InvalidArgument before anything is written.
#pragma once

#include <optional>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/long_value.h"
#include "jet/table/row.h"
#include "jet/table/table_access.h"
#include "jet/table/table_def.h"

namespace jet {

[[nodiscard]] base::Result<Value> DecodeValue(const ColumnDef& column, const RowField& field,
                                              const LongValueRowFetcher& fetch);

// Checks `value` against `column`; Text/Memo values are counted in UTF-16 units.
[[nodiscard]] base::Status CheckValue(const ColumnDef& column, const Value& value);

// Field bytes of a value that needs no long-value storage (everything but Memo/OLE).
[[nodiscard]] base::Result<FieldBytes> EncodeInlineValue(const ColumnDef& column, const Value& value);

// The stored bytes of a Memo or OLE value before long-value storage.
Bytes LongValueData(const ColumnDef& column, const Value& value);

bool IsLongValue(const ColumnDef& column);

// A number column's value as a double (also an integer given for it); none otherwise.
std::optional<double> NumberOf(const Value& value);
// A Currency column's stored amount (also of an integer or double given for it);
// none when the value is no number or out of range.
std::optional<std::int64_t> CurrencyAmount(const Value& value);


}  // namespace jet
