// Cards of realistic size for the benchmarks, and card files made of them: an 8 x 10
// grid of three-digit numbers and a ten-digit serial, both scrambled as the program
// stores them, an e-mail style account and a type and orientation in Chinese.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/status.h"
#include "store/security_card.h"

namespace benchdata {

// The same card for the same number, every run.
[[nodiscard]] store::SecurityCard RealisticCard(std::uint32_t number);

// Writes the empty database with the build's password to `path`.
[[nodiscard]] base::Status WriteTemplate(const std::string& path);

// Inserts cards 1..total into an empty database in memory, 1000 to a statement; after
// each statement, when `path_for(cards so far)` gives a path, writes the file there. Cards go in through the engine
// in large statements: much faster than one committed statement per card, same rows.
[[nodiscard]] base::Status WriteCardFiles(std::uint32_t total,
                                          const std::function<std::string(std::uint32_t count)>& path_for);

}  // namespace benchdata
