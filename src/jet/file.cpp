/*
 * Provides byte-addressed files in two forms: a C stdio stream on disk and a byte buffer in
 * memory. On disk, reads and writes pass through a common seek step that remembers where the
 * stream stands; operations that move the stream otherwise or fail midway make it forget, so the
 * next access seeks again. Written data may sit in the stream's buffer until a flush pushes it
 * through to the device. Locks cover single bytes and are independent of the stream position.
 */
#include "jet/file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace jet {
namespace {

class DiskFile final : public File {
public:
    // Takes ownership of `f`, which must be an open stream: the destructor closes it without a
    // null check. Copying is deleted so that it is closed once.
    DiskFile(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
    ~DiskFile() override { std::fclose(file_); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        BASE_RETURN_IF_ERROR(seek(offset, Direction::Read));
        // A read that reaches the end of the file early is an error, not a partial result. Where
        // the stream then stands is uncertain, so the position is forgotten.
        if (std::fread(out.data(), 1, out.size(), file_) != out.size()) {
            position_.reset();
            return base::Status::IoError("short read at " + std::to_string(offset) + " in " + path_);
        }
        position_ = offset + out.size();
        return base::Status::Ok();
    }
    base::Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        BASE_RETURN_IF_ERROR(seek(offset, Direction::Write));
        if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) {
            position_.reset();
            return base::Status::IoError("write failed at " + std::to_string(offset) + " in " + path_);
        }
        position_ = offset + data.size();
        return base::Status::Ok();
    }
    base::Result<std::uint64_t> size() override {
#if defined(_WIN32)
        if (_fseeki64(file_, 0, SEEK_END) != 0) return base::Status::IoError("cannot size " + path_);
        const long long end = _ftelli64(file_);
#else
        if (fseeko(file_, 0, SEEK_END) != 0) return base::Status::IoError("cannot size " + path_);
        const off_t end = ftello(file_);
#endif
        // Sizing moved the stream to its end, so the next read or write has to seek.
        position_.reset();
        if (end < 0) return base::Status::IoError("cannot size " + path_);
        return static_cast<std::uint64_t>(end);
    }
    base::Status flush() override {
        // Two stages in this order: fflush hands the stream's buffer to the system, then the sync
        // asks the system to put it on the device. Syncing first would miss bytes still buffered
        // here.
        if (std::fflush(file_) != 0) return base::Status::IoError("flush failed: " + path_);
#if defined(_WIN32)
        if (_commit(_fileno(file_)) != 0) return base::Status::IoError("sync failed: " + path_);
#else
        if (fsync(fileno(file_)) != 0) return base::Status::IoError("sync failed: " + path_);
#endif
        return base::Status::Ok();
    }
    base::Status truncate(std::uint64_t size) override {
        position_.reset();
        // Buffered writes must go out before the cut; written later, they could make the file grow
        // again past `size`.
        if (std::fflush(file_) != 0) return base::Status::IoError("flush failed: " + path_);
#if defined(_WIN32)
        const bool ok = _chsize_s(_fileno(file_), static_cast<long long>(size)) == 0;
#else
        const bool ok = ftruncate(fileno(file_), static_cast<off_t>(size)) == 0;
#endif
        return ok ? base::Status::Ok() : base::Status::IoError("truncate failed: " + path_);
    }

    // Never waits: a conflicting lock gives Busy at once, while other failures give IoError, so a
    // caller can tell a file in use from a broken one.
    base::Status tryLock(std::uint64_t offset, LockKind kind) override {
#if defined(_WIN32)
        OVERLAPPED at = Overlapped(offset);
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (LockFileEx(Handle(), flags, 0, 1, 0, &at)) return base::Status::Ok();
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Busy();
        return base::Status::IoError("cannot lock " + path_ + " (error " + std::to_string(error) + ")");
#else
        // Locks of the open file description: unlike classic record locks they also
        // conflict within one process, and closing another handle keeps them.
        struct flock lock = Range(offset, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK);
        if (fcntl(fileno(file_), F_OFD_SETLK, &lock) == 0) return base::Status::Ok();
        if (errno == EAGAIN || errno == EACCES) return Busy();
        return base::Status::IoError("cannot lock " + path_ + ": " + std::strerror(errno));
#endif
    }
    void unlock(std::uint64_t offset) override {
#if defined(_WIN32)
        OVERLAPPED at = Overlapped(offset);
        UnlockFileEx(Handle(), 0, 1, 0, &at);
#else
        struct flock lock = Range(offset, F_UNLCK);
        fcntl(fileno(file_), F_OFD_SETLK, &lock);
#endif
    }

private:
    enum class Direction { Read, Write };

    base::Status Busy() const { return base::Status::Busy(path_ + " is in use by another program"); }
#if defined(_WIN32)
    HANDLE Handle() const { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_))); }
    static OVERLAPPED Overlapped(std::uint64_t offset) {
        OVERLAPPED at{};
        // The 64-bit offset travels as two halves: 0x100000010 becomes Offset 0x10 and OffsetHigh
        // 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        return at;
    }
#else
    static struct flock Range(std::uint64_t offset, short type) {
        // The zeroed struct matters: open file description locks require l_pid to be 0.
        struct flock lock{};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = static_cast<off_t>(offset);
        lock.l_len = 1;
        return lock;
    }
#endif

    // Reads of successive pages skip the seek: each one costs a system call and
    // drops the stream's buffer. The C library still needs one between a read and a
    // write, so switching direction always seeks.
    base::Status seek(std::uint64_t offset, Direction direction) {
        // An empty position_ equals no offset, so it forces a seek. After a 4096-byte read at 0, a
        // read at 4096 returns here, while a write at 4096 goes on to seek.
        if (position_ == offset && direction_ == direction) return base::Status::Ok();
        // Stays empty until the read or write that follows succeeds, so a failed seek cannot leave
        // a stale position behind.
        position_.reset();
        direction_ = direction;
#if defined(_WIN32)
        const bool ok = _fseeki64(file_, static_cast<long long>(offset), SEEK_SET) == 0;
#else
        const bool ok = fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
        return ok ? base::Status::Ok() : base::Status::IoError("seek failed in " + path_);
    }

    std::FILE* file_;
    std::string path_;
    std::optional<std::uint64_t> position_;  // unknown after a failure or sizing
    Direction direction_ = Direction::Read;
};

}  // namespace

base::Result<std::unique_ptr<File>> OpenDiskFile(const std::string& path, OpenMode mode) {
    // The first two modes need an existing file; "w+b" creates one or empties what is there. The
    // "b" keeps Windows from translating line ends.
    const char* how = mode == OpenMode::ReadOnly ? "rb" : mode == OpenMode::ReadWrite ? "r+b" : "w+b";
    // Paths are UTF-8; Windows' narrow fopen would read them in the ANSI code page.
    const std::filesystem::path native(std::u8string(path.begin(), path.end()));
#if defined(_WIN32)
    const std::filesystem::path wide_how(how);
    std::FILE* f = _wfopen(native.c_str(), wide_how.c_str());
#else
    std::FILE* f = std::fopen(native.c_str(), how);
#endif
    if (f == nullptr) return base::Status::IoError("cannot open " + path + ": " + std::strerror(errno));
    return std::unique_ptr<File>(std::make_unique<DiskFile>(f, path));
}

base::Status MemFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Subtracting after the first test avoids a sum that could wrap around. With 10 bytes held, 4
    // bytes at offset 8 fail because 4 > 2; an empty read at offset 10 passes.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        return base::Status::IoError("read past end of memory file");
    }
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return base::Status::Ok();
}

base::Status MemFile::write(std::uint64_t offset, std::span<const std::uint8_t> data) {
    // Writing past the end grows the buffer and fills the gap with zeros: 6 bytes at offset 10 of
    // an empty file leave 16 bytes, the first 10 zero.
    if (offset + data.size() > bytes_.size()) bytes_.resize(offset + data.size());
    std::memcpy(bytes_.data() + offset, data.data(), data.size());
    return base::Status::Ok();
}

base::Status MemFile::truncate(std::uint64_t size) {
    // A size above the current one extends the file with zeros.
    bytes_.resize(size);
    return base::Status::Ok();
}

}  // namespace jet
