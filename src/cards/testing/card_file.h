// A card file of many cards, made in memory for the tests of salvage and of the readers
// around it: cards 1..count in four types, serial and grid scrambled as the store keeps
// them. Grids come in three sizes so that long values lie in every form: a few cells
// inline in the row, the usual 8 x 10 grid in a long-value page shared with other
// cards, and one grid in a hundred long enough for a chain of long-value pages.
#pragma once

#include <cstdint>
#include <string>

#include "base/status.h"
#include "jet/format/bytes.h"

namespace cards::testing {

// The grid text (unscrambled) of card `number`.
std::string TestGrid(std::uint32_t number);

[[nodiscard]] base::Result<jet::Bytes> MakeCardFile(std::uint32_t count, std::u16string_view password);

}  // namespace cards::testing
