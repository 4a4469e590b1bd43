// The handful of operating-system calls a disk file needs beyond stdio, one
// implementation per platform (native_file_posix.cpp, native_file_win.cpp). Paths are
// already native here; failures carry the system's own words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "base/status.h"
#include "jet/storage/file.h"

namespace jet::native {

// Opens with an fopen mode ("rb", "r+b", "w+b").
std::FILE* Open(const std::filesystem::path& path, const char* how);

[[nodiscard]] bool Seek(std::FILE* file, std::uint64_t offset);
// The file's length, negative on failure; leaves the position at the end.
[[nodiscard]] std::int64_t SeekToEnd(std::FILE* file);
// Forces written data to the disk (after the stream's own fflush).
[[nodiscard]] bool Sync(std::FILE* file);
[[nodiscard]] bool Truncate(std::FILE* file, std::uint64_t size);

enum class LockOutcome { Granted, Busy, Failed };
struct LockAnswer {
    LockOutcome outcome;
    std::string reason;  // for Failed
};
// One-byte advisory lock that also conflicts between handles of one process.
LockAnswer TryLock(std::FILE* file, std::uint64_t offset, LockKind kind);
void Unlock(std::FILE* file, std::uint64_t offset);

// Fills `out` from the system's cryptographic random source.
[[nodiscard]] bool FillRandom(std::span<std::uint8_t> out);

// Makes a name just created in the folder of `path` survive a power loss.
[[nodiscard]] base::Status SyncFolderOf(const std::filesystem::path& path, const std::string& shown_path);

}  // namespace jet::native
