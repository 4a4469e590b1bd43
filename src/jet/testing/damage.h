// Damage of one kind done on purpose to a copy of a Jet 4 file, for the tests and the
// benchmark of salvage. Each kind hits the structures one table relies on, found with
// the engine's own readers on the healthy file; the result says which pages were hit
// and which of the table's rows lived there, so a caller knows exactly which losses to
// expect. A damaged page is overwritten with bytes that do not parse (zeros as the
// engine reads them, or seeded random bytes); the same seed gives the same damage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "jet/format/bytes.h"

namespace jet::testing {

enum class DamageKind {
    Catalog,          // the catalog's (MSysObjects') data pages: the table names
    UsageMap,         // the pages holding the table's usage maps
    IndexPages,       // every index page of the table
    TableDefinition,  // the table's definition pages
    DataPage,         // one data page of the table, picked by the seed
    LongValuePage,    // one long-value page holding some of the table's long values, picked by the seed
    Truncation,       // the file cut in the middle of its last page
    // A run of up to four whole pages of seeded random bytes, placed by the seed where
    // no user table keeps rows or long values (so it may hit the catalog, definitions,
    // maps, indexes or free pages), plus random bytes scattered over the unused middle
    // of the table's data pages. None of the table's rows is touched: every row can be
    // saved, and any row a salvage loses is its fault.
    RandomBytes,
};

inline constexpr DamageKind kAllDamageKinds[] = {
    DamageKind::Catalog,  DamageKind::UsageMap,      DamageKind::IndexPages, DamageKind::TableDefinition,
    DamageKind::DataPage, DamageKind::LongValuePage, DamageKind::Truncation, DamageKind::RandomBytes};

std::string_view DamageKindName(DamageKind kind);

// One row of the table that lived where the damage fell.
struct HitRow {
    std::uint32_t page = 0;  // where its bytes are
    std::uint8_t row = 0;
    std::string key;  // the table's primary key as "ID=17"; empty when it has none
};

struct Damage {
    Bytes bytes;                       // the damaged file
    std::vector<std::uint32_t> pages;  // pages overwritten or cut off, ascending
    std::vector<HitRow> lost_rows;     // rows whose bytes are on a hit page
    std::vector<HitRow> cut_rows;      // rows whose long values run over a hit page (and are not lost)
};

// `table` names a user table of the healthy file `contents`; `password` its password.
// Fails when the file does not read or the kind has nothing to hit (no index, no long
// value, ...).
[[nodiscard]] base::Result<Damage> DamageFile(ByteView contents, std::u16string_view password, std::string_view table,
                                              DamageKind kind, std::uint32_t seed);

}  // namespace jet::testing
