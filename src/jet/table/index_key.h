// Index keys: the byte strings Jet sorts index entries by. Numbers are big-endian with
// the sign flipped; text uses the General (legacy) sort codes (sort_codes.h), in which
// case is not stored. A character without published codes (beyond U+FFFF) is refused,
// named, rather than guessed, since a wrong key would be silently misplaced.
#pragma once

#include <string_view>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/table/table_access.h"
#include "jet/table/table_def.h"

namespace jet {

// Whether a text column's sort order is the one whose keys EncodeTextKey builds:
// General, in its original (legacy) version.
bool IsGeneralLegacySortOrder(std::uint32_t sort_order);

[[nodiscard]] base::Result<Bytes> EncodeTextKey(std::u16string_view text);

// Whether `key` belongs to a row whose columns in `index` are all NULL. Access lets a
// unique index hold any number of those.
bool IsNullKey(const RealIndexDef& index, ByteView key);

// The key of one row for `index`; `values` in TableDef::byId() order.
[[nodiscard]] base::Result<Bytes> EncodeIndexKey(const TableDef& def, const RealIndexDef& index,
                                                 const std::vector<Value>& values);

}  // namespace jet
