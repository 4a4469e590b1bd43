// What the engine's fuzz programs do with a whole file: open it from memory, then
// read, compact or write it. Shared so both programs drive the same paths.
#pragma once

#include <cstddef>

#include "jet/format/bytes.h"

namespace jet_fuzz {

// Opens a copy of `file` from memory (a trailing part page filled with zeros), then
// by `use` reads everything and checks it, compacts it, or writes into each user
// table and reads and checks again.
void FuzzFile(jet::ByteView file, std::size_t use);

}  // namespace jet_fuzz
