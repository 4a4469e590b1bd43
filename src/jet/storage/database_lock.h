// The two locks that keep a database's writers and readers apart; both are single
// bytes beyond the end of any Jet file (2 GiB at most), so they never stand in the way
// of reading its data, by us or by another program.
//
// - Writer: held exclusively by a read-write connection for its whole life. A second
//   writer fails to open.
// - Readers: held shared by a read-only connection for its whole life, and exclusively
//   by the writer from the moment it starts its journal until its commit point (and
//   while it rolls a journal back). A reader thus never sees a statement half written,
//   and a journal it finds can only be one left by a writer that died.
#pragma once

#include <chrono>
#include <cstdint>

#include "base/status.h"
#include "jet/storage/file.h"

namespace jet::locks {

inline constexpr std::uint64_t kWriter = 0x100000000ull;
inline constexpr std::uint64_t kReaders = kWriter + 1;

// How long a reader waits for a commit, and a commit for readers, before giving up.
inline constexpr std::chrono::milliseconds kPatience{5000};

// Takes the lock, retrying until `patience` has passed; Busy then.
[[nodiscard]] base::Status Acquire(File& file, std::uint64_t offset, LockKind kind,
                                   std::chrono::milliseconds patience);

}  // namespace jet::locks
