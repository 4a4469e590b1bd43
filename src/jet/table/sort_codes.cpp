/*
 * Looks up the sort codes of one UTF-16 unit in a constant table of runs. A binary search finds
 * the run and the unit's distance from its start gives the primary code; units outside the runs
 * get the default SortCode, whose kind is Unknown.
 */
#include "jet/table/sort_codes.h"

#include <algorithm>
#include <iterator>

namespace jet {
namespace {

using K = SortCodeKind;

constexpr SortCodeRun kRuns[] = {
#include "jet/table/sort_code_table.inc"
};

constexpr bool Ascending() {
    for (std::size_t i = 1; i < std::size(kRuns); ++i) {
        // Gaps between runs are allowed; overlaps would break the binary search.
        if (kRuns[i].first < kRuns[i - 1].first + kRuns[i - 1].count) return false;
    }
    return true;
}
static_assert(Ascending(), "the runs must not overlap and must be in unit order");

}  // namespace

SortCode GeneralLegacySortCode(char16_t unit) {
    const auto after = std::upper_bound(std::begin(kRuns), std::end(kRuns), unit,
                                        [](char16_t u, const SortCodeRun& run) { return u < run.first; });
    if (after == std::begin(kRuns)) return {};
    const SortCodeRun& run = *std::prev(after);
    const unsigned offset = unit - run.first;
    if (offset >= run.count) return {};
    SortCode code;
    code.kind = run.kind;
    code.primary_length = run.primary_length;
    const std::uint32_t primary = run.primary + run.step * offset;
    for (unsigned i = 0; i < run.primary_length; ++i) {
        // Highest byte first: a two-byte primary 0x0E02 with step 2 at offset 3 becomes 0x0E08,
        // stored as 0E, 08.
        code.primary[i] = static_cast<std::uint8_t>(primary >> (8 * (run.primary_length - 1 - i)));
    }
    code.diacritic_length = run.diacritic_length;
    for (unsigned i = 0; i < run.diacritic_length; ++i) {
        code.diacritic[i] = static_cast<std::uint8_t>(run.diacritic >> (8 * (run.diacritic_length - 1 - i)));
    }
    code.extra = run.extra;
    return code;
}

}  // namespace jet
