/*
 * Puts the File interface over a stdio stream for real files and over a byte buffer for memory
 * ones. On disk, a read or write first passes through seek, which moves the stream only when the
 * offset or direction differs from where the last transfer ended. That place is remembered after a
 * complete transfer and forgotten after anything that leaves it uncertain. Written bytes may wait
 * in the stdio buffer until publish hands them to the system or flush also syncs them.
 */
#include "jet/storage/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "jet/storage/native_file.h"

namespace jet {
namespace {

class DiskFile final : public File {
public:
    // Takes ownership of f, which must not be null: the destructor closes it unchecked.
    DiskFile(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
    // Closing also writes out what stdio still buffers, but a failure here goes unreported; flush
    // and publish do report one.
    ~DiskFile() override { std::fclose(file_); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        BASE_RETURN_IF_ERROR(seek(offset, Direction::Read));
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
        const std::int64_t end = native::SeekToEnd(file_);
        // Sizing moved the stream, so the next transfer must seek.
        position_.reset();
        if (end < 0) return base::Status::IoError("cannot size " + path_);
        return static_cast<std::uint64_t>(end);
    }
    base::Status flush() override {
        // The stdio buffer goes to the system first; a sync alone would miss bytes still held in
        // the process.
        if (std::fflush(file_) != 0) return base::Status::IoError("flush failed: " + path_);
        if (!native::Sync(file_)) return base::Status::IoError("sync failed: " + path_);
        return base::Status::Ok();
    }
    base::Status publish() override {
        if (std::fflush(file_) != 0) return base::Status::IoError("flush failed: " + path_);
        return base::Status::Ok();
    }
    base::Status truncate(std::uint64_t size) override {
        position_.reset();
        // Buffered writes go out before the cut; written later, they could lengthen the file
        // again.
        if (std::fflush(file_) != 0) return base::Status::IoError("flush failed: " + path_);
        return native::Truncate(file_, size) ? base::Status::Ok() : base::Status::IoError("truncate failed: " + path_);
    }

    base::Status tryLock(std::uint64_t offset, LockKind kind) override {
        const native::LockAnswer answer = native::TryLock(file_, offset, kind);
        // The distinction matters to locks::Acquire, which retries on Busy but gives up at once on
        // an IoError.
        switch (answer.outcome) {
            case native::LockOutcome::Granted: return base::Status::Ok();
            case native::LockOutcome::Busy: return base::Status::Busy(path_ + " is in use by another program");
            case native::LockOutcome::Failed: break;
        }
        return base::Status::IoError("cannot lock " + path_ + ": " + answer.reason);
    }
    void unlock(std::uint64_t offset) override { native::Unlock(file_, offset); }

private:
    enum class Direction { Read, Write };

    // Reads of successive pages skip the seek: each one costs a system call and
    // drops the stream's buffer. The C library still needs one between a read and a
    // write, so switching direction always seeks.
    base::Status seek(std::uint64_t offset, Direction direction) {
        // An empty position_ equals no offset, so a reset forces a seek. After 16 bytes read at 0,
        // a read at 16 goes straight on, while a write at 16 seeks.
        if (position_ == offset && direction_ == direction) return base::Status::Ok();
        position_.reset();
        direction_ = direction;
        return native::Seek(file_, offset) ? base::Status::Ok() : base::Status::IoError("seek failed in " + path_);
    }

    std::FILE* file_;
    std::string path_;
    std::optional<std::uint64_t> position_;  // unknown after a failure or sizing
    Direction direction_ = Direction::Read;
};

}  // namespace

base::Result<std::unique_ptr<File>> OpenDiskFile(const std::string& path, OpenMode mode) {
    // Only "w+b" creates a file, and it empties an existing one; the other two modes fail when the
    // file is missing.
    const char* how = mode == OpenMode::ReadOnly ? "rb" : mode == OpenMode::ReadWrite ? "r+b" : "w+b";
    // Paths are UTF-8; Windows' narrow fopen would read them in the ANSI code page.
    const std::filesystem::path native_path(std::u8string(path.begin(), path.end()));
    std::FILE* f = native::Open(native_path, how);
    if (f == nullptr) return base::Status::IoError("cannot open " + path + ": " + std::strerror(errno));
    return std::unique_ptr<File>(std::make_unique<DiskFile>(f, path));
}

base::Status MemFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Subtracting avoids the wrap that offset + size could have, and the first test keeps the
    // difference from going below zero. With 100 bytes held, 20 bytes at 90 fail because only 10
    // remain.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        return base::Status::IoError("read past end of memory file");
    }
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return base::Status::Ok();
}

base::Status MemFile::write(std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (offset + data.size() > bytes_.size()) bytes_.resize(offset + data.size());
    std::memcpy(bytes_.data() + offset, data.data(), data.size());
    return base::Status::Ok();
}

base::Status MemFile::truncate(std::uint64_t size) {
    bytes_.resize(size);
    return base::Status::Ok();
}

}  // namespace jet
