// The maintenance's file operations on POSIX systems (the command-line tools on Linux).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "store/database_maintenance.h"

namespace store {
namespace {

// Owns one descriptor and closes it on every return path. A negative value means the open failed
// and there is nothing to close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing reports the last write errors of some file systems.
    bool close() {
        // Cleared before closing, so the destructor cannot close the same number again after the
        // system may have given it to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// write may take fewer bytes than asked: if 40000 of 65536 are taken, the loop goes on with the
// remaining 25536. A result of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

class PosixMaintenanceFiles final : public MaintenanceFiles {
public:
    std::string tempFolder() override {
        std::error_code error;
        const auto folder = std::filesystem::temp_directory_path(error);
        if (error) return {};
        // Joining an empty name adds the separator: "/tmp" becomes "/tmp/".
        return (folder / "").string();
    }

    std::uint32_t tickCount() override {
        using namespace std::chrono;
        // The cast keeps the low 32 bits, so the value wraps about every 49.7 days.
        return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

    bool exists(const std::string& path) override {
        std::error_code error;
        // The link itself is examined, so a link to nothing still counts as a taken name.
        return std::filesystem::exists(std::filesystem::symlink_status(path, error));
    }

    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
        const auto size = std::filesystem::file_size(path, error);
        if (error) return std::nullopt;
        return size;
    }

    bool copyAndFlush(const std::string& from, const std::string& to) override {
        FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
        if (!in.valid()) return false;
        // An existing target is emptied before the first byte arrives, so replacing a file whole
        // depends on renameOver.
        FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!out.valid()) return false;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n < 0) return false;
            if (n == 0) break;
            if (!WriteAll(out.get(), buffer, static_cast<std::size_t>(n))) return false;
        }
        // If fsync fails, close() is skipped and the destructor closes the descriptor.
        return ::fsync(out.get()) == 0 && out.close();
    }

    bool renameOver(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return false;
        // The new name is durable once its folder is.
        const auto folder = std::filesystem::path(to).parent_path();
        // A bare file name has no parent path, so the current folder is synced. The rename has
        // already happened by then, so a failure here is not reported.
        FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.valid()) (void)::fsync(dir.get());
        return true;
    }

    void removeFile(const std::string& path) override { (void)::unlink(path.c_str()); }
};

}  // namespace

std::unique_ptr<MaintenanceFiles> SystemMaintenanceFiles() { return std::make_unique<PosixMaintenanceFiles>(); }

}  // namespace store
