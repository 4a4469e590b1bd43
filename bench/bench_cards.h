// Cards of realistic size for the benchmarks, and card files made of them: an 8 x 10
// grid of three-digit numbers and a ten-digit serial, both scrambled as the program
// stores them, an e-mail style account and a type and orientation in Chinese.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/status.h"
#include "cards/security_card.h"

namespace benchdata {

// The same card for the same number, every run.
[[nodiscard]] cards::SecurityCard RealisticCard(std::uint32_t number);

// How a card file lays its cards out. Ours: as the program writes them (texts
// compressed, every grid in a long-value page). Other: the writer's other choices
// (texts uncompressed; a quarter of the grids so small that they stay inline in their
// row, one in a hundred so large that it spans a chain of long-value pages).
enum class CardLayout { Ours, Other };

// Writes the empty database with the build's password to `path`.
[[nodiscard]] base::Status WriteTemplate(const std::string& path);

// Inserts cards 1..total into an empty database in memory, 1000 to a statement. After
// each statement, and once more with `stopped` set when an insert fails, it asks
// `path_for(cards stored, stopped)` where to write the file (nowhere when empty).
[[nodiscard]] base::Status WriteCardFiles(
    std::uint32_t total, const std::function<std::string(std::uint32_t count, bool stopped)>& path_for,
    CardLayout layout = CardLayout::Ours);

}  // namespace benchdata
