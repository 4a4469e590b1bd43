// Long values (memo, OLE): a 12-byte descriptor in the row with the data inline, in
// one row of an LVAL page, or in a chain of LVAL rows. Reading follows chains with a
// visited set; writing picks the form by size.
#pragma once

#include <cstdint>
#include <functional>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/storage/pager.h"
#include "jet/table/table_def.h"

namespace jet {

// Fetches the bytes of one LVAL row by pg_row.
using LongValueRowFetcher = std::function<base::Result<ByteView>(std::uint32_t page_row)>;

[[nodiscard]] base::Result<Bytes> ReadLongValue(ByteView field, const LongValueRowFetcher& fetch);

// The same without a copy where the value lies in one piece (inline, or one LVAL row:
// valid until the fetcher's next call); a chain is stitched into `chain`.
[[nodiscard]] base::Result<ByteView> LongValueBytes(ByteView field, const LongValueRowFetcher& fetch, Bytes& chain);

// The fetcher over a pager: rows of pages owned by "LVAL".
LongValueRowFetcher PagerLongValueFetcher(Pager& pager);

// The same through a window of pages read a run at a time, for reading many rows in
// turn (long values of successive rows lie on pages that mostly follow one another)
// without caching every page. A view stays valid until the next fetch; the pages must
// not change while the fetcher is in use.
LongValueRowFetcher BufferedLongValueFetcher(Pager& pager);

// Stores `data` and returns the row field (descriptor, plus the data when inline).
[[nodiscard]] base::Result<Bytes> WriteLongValue(Pager& pager, std::uint32_t global_free_map,
                                                 const LongValueMaps* maps, ByteView data);

}  // namespace jet
