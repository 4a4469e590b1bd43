/*
 * Serves opening, lookup, removal and folder syncing of files from the real disk, through one
 * object that callers share.
 */
#include "jet/file_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace jet {
namespace {

// Going through u8string makes the bytes read as UTF-8 on every platform; Windows would take a
// plain narrow string in the local code page.
std::filesystem::path NativePath(const std::string& path) { return std::u8string(path.begin(), path.end()); }

class Disk final : public FileSystem {
public:
    base::Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        return OpenDiskFile(path, mode);
    }
    bool exists(const std::string& path) override {
        std::error_code error;
        return std::filesystem::exists(NativePath(path), error);
    }
    base::Status remove(const std::string& path) override {
        std::error_code error;
        // A file that is already gone sets no error, so removing it again still returns Ok.
        std::filesystem::remove(NativePath(path), error);  // _wremove on Windows
        if (error) return base::Status::IoError("cannot remove " + path + ": " + error.message());
        return base::Status::Ok();
    }
    base::Status syncFolderOf(const std::string& path) override {
#if defined(_WIN32)
        // NTFS logs its folder changes itself; flushing the file's handle is enough.
        (void)path;
        return base::Status::Ok();
#else
        // On POSIX systems flushing a file need not make its directory entry durable, so a new or
        // removed name may be undone by a crash until the folder is synced too.
        std::filesystem::path folder = NativePath(path).parent_path();
        // A bare name such as "a.mdb" has an empty parent path, which open would reject.
        if (folder.empty()) folder = ".";
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return base::Status::IoError("cannot open folder of " + path + ": " + std::strerror(errno));
        const bool synced = fsync(fd) == 0;
        ::close(fd);
        return synced ? base::Status::Ok() : base::Status::IoError("cannot sync folder of " + path);
#endif
    }
};

}  // namespace

FileSystem& DiskFileSystem() {
    static Disk disk;
    return disk;
}

}  // namespace jet
