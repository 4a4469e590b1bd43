// The engine's only way to the disk: a random-access file of bytes. The stdio
// implementation serves real files; MemFile holds a database in memory (the template
// generator and the tests use it). Every call reports failure through Status.
//
// Files also carry advisory one-byte locks, which the open path uses to keep writers
// apart (docs/durability.md). They conflict between processes and between handles of
// one process. A memory file has no one to share with and grants every lock.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/status.h"
#include "jet/format/bytes.h"

namespace jet {

enum class LockKind { Shared, Exclusive };

class File {
public:
    virtual ~File() = default;
    // Reads exactly out.size() bytes; reading past the end is an IoError.
    [[nodiscard]] virtual base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    [[nodiscard]] virtual base::Status write(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
    [[nodiscard]] virtual base::Result<std::uint64_t> size() = 0;
    // Writes reach the disk before it returns.
    [[nodiscard]] virtual base::Status flush() = 0;
    // Hands buffered writes to the system, where other handles and processes see
    // them, without waiting for the disk.
    [[nodiscard]] virtual base::Status publish() { return base::Status::Ok(); }
    [[nodiscard]] virtual base::Status truncate(std::uint64_t size) = 0;

    // Takes the lock on the byte at `offset` without waiting: Busy while another
    // handle holds a conflicting one. An exclusive lock needs a file open for writing.
    [[nodiscard]] virtual base::Status tryLock(std::uint64_t offset, LockKind kind) {
        (void)offset, (void)kind;
        return base::Status::Ok();
    }
    virtual void unlock(std::uint64_t offset) { (void)offset; }
};

enum class OpenMode { ReadOnly, ReadWrite, CreateOrTruncate };

// A file on disk through stdio. `path` is passed to the C library unchanged.
[[nodiscard]] base::Result<std::unique_ptr<File>> OpenDiskFile(const std::string& path, OpenMode mode);

class MemFile final : public File {
public:
    MemFile() = default;
    explicit MemFile(Bytes contents) : bytes_(std::move(contents)) {}

    const Bytes& contents() const noexcept { return bytes_; }

    base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) override;
    base::Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    base::Result<std::uint64_t> size() override { return static_cast<std::uint64_t>(bytes_.size()); }
    base::Status flush() override { return base::Status::Ok(); }
    base::Status truncate(std::uint64_t size) override;

private:
    Bytes bytes_;
};

}  // namespace jet
