/*
 * Carries out the storage layer's file calls on Windows for a std::FILE*, using the C runtime for
 * opening, seeking, flushing and resizing and Win32 for locks and random bytes. TryLock and Unlock
 * both turn the stream into its Win32 handle and build their position with the same helper, so
 * equal offsets name the same byte.
 */
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include "jet/storage/native_file.h"

namespace jet::native {
namespace {

HANDLE Handle(std::FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

// LockFileEx takes the start of its range from this structure, in two 32-bit halves: offset
// 0x100000002 becomes Offset 2 and OffsetHigh 1.
OVERLAPPED Overlapped(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

}  // namespace

std::FILE* Open(const std::filesystem::path& path, const char* how) {
    // _wfopen wants a wide mode string too; path does the conversion.
    const std::filesystem::path wide_how(how);
    return _wfopen(path.c_str(), wide_how.c_str());
}

bool Seek(std::FILE* file, std::uint64_t offset) {
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
}

std::int64_t SeekToEnd(std::FILE* file) {
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    return _ftelli64(file);
}

bool Sync(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool Truncate(std::FILE* file, std::uint64_t size) {
    return _chsize_s(_fileno(file), static_cast<long long>(size)) == 0;
}

LockAnswer TryLock(std::FILE* file, std::uint64_t offset, LockKind kind) {
    OVERLAPPED at = Overlapped(offset);
    // Without LOCKFILE_FAIL_IMMEDIATELY the call would wait for the holder instead of answering
    // Busy.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(Handle(file), flags, 0, 1, 0, &at)) return {LockOutcome::Granted, {}};
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return {LockOutcome::Busy, {}};
    return {LockOutcome::Failed, "error " + std::to_string(error)};
}

void Unlock(std::FILE* file, std::uint64_t offset) {
    OVERLAPPED at = Overlapped(offset);
    // The range must equal the locked one: a single byte at the same offset.
    UnlockFileEx(Handle(file), 0, 1, 0, &at);
}

// NTFS logs its folder changes itself; flushing the file's handle is enough.
bool FillRandom(std::span<std::uint8_t> out) {
    return BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0;
}

base::Status SyncFolderOf(const std::filesystem::path&, const std::string&) { return base::Status::Ok(); }

}  // namespace jet::native
