#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "jet/storage/native_file.h"

namespace jet::native {
namespace {

struct flock Range(std::uint64_t offset, short type) {
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = 1;
    return lock;
}

}  // namespace

std::FILE* Open(const std::filesystem::path& path, const char* how) { return std::fopen(path.c_str(), how); }

bool Seek(std::FILE* file, std::uint64_t offset) { return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0; }

std::int64_t SeekToEnd(std::FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    return static_cast<std::int64_t>(ftello(file));
}

// Data and what reading it back needs (the length), not the times: those would cost
// the file system a journal commit of its own on every flush.
bool Sync(std::FILE* file) { return fdatasync(fileno(file)) == 0; }

bool Truncate(std::FILE* file, std::uint64_t size) { return ftruncate(fileno(file), static_cast<off_t>(size)) == 0; }

// Locks of the open file description: unlike classic record locks they also conflict
// within one process, and closing another handle keeps them.
LockAnswer TryLock(std::FILE* file, std::uint64_t offset, LockKind kind) {
    struct flock lock = Range(offset, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK);
    if (fcntl(fileno(file), F_OFD_SETLK, &lock) == 0) return {LockOutcome::Granted, {}};
    if (errno == EAGAIN || errno == EACCES) return {LockOutcome::Busy, {}};
    return {LockOutcome::Failed, std::strerror(errno)};
}

void Unlock(std::FILE* file, std::uint64_t offset) {
    struct flock lock = Range(offset, F_UNLCK);
    fcntl(fileno(file), F_OFD_SETLK, &lock);
}

bool FillRandom(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

base::Status SyncFolderOf(const std::filesystem::path& path, const std::string& shown_path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return base::Status::IoError("cannot open folder of " + shown_path + ": " + std::strerror(errno));
    const bool synced = fsync(fd) == 0;
    ::close(fd);
    return synced ? base::Status::Ok() : base::Status::IoError("cannot sync folder of " + shown_path);
}

}  // namespace jet::native
