/*
 * Serves the FileSystem operations from the real disk, turning each UTF-8 name into a native path
 * before the standard library or the native layer sees it.
 */
#include "jet/storage/file_system.h"

#include <filesystem>

#include "jet/storage/native_file.h"

namespace jet {
namespace {

std::filesystem::path NativePath(const std::string& path) { return std::u8string(path.begin(), path.end()); }

class Disk final : public FileSystem {
public:
    base::Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override {
        return OpenDiskFile(path, mode);
    }
    bool exists(const std::string& path) override {
        std::error_code error;
        // The error_code overload does not throw; a check that fails answers false.
        return std::filesystem::exists(NativePath(path), error);
    }
    base::Status remove(const std::string& path) override {
        std::error_code error;
        // A missing name sets no error, which gives the Ok that the interface promises.
        std::filesystem::remove(NativePath(path), error);  // _wremove on Windows
        if (error) return base::Status::IoError("cannot remove " + path + ": " + error.message());
        return base::Status::Ok();
    }
    base::Status syncFolderOf(const std::string& path) override { return native::SyncFolderOf(NativePath(path), path); }
};

}  // namespace

FileSystem& DiskFileSystem() {
    // Built on the first call and shared by all callers.
    static Disk disk;
    return disk;
}

}  // namespace jet
