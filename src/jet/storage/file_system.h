// The few operations on names that the engine needs beside reading and writing one
// file: opening a second file next to the database (the rollback journal), asking
// whether it is there, removing it, and making a created name survive a power loss.
// The disk implementation serves real folders; tests use a memory one that can lose
// power (jet/testing/power_loss_file_system.h).
#pragma once

#include <memory>
#include <string>

#include "base/status.h"
#include "jet/storage/file.h"

namespace jet {

class FileSystem {
public:
    virtual ~FileSystem() = default;
    [[nodiscard]] virtual base::Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) = 0;
    [[nodiscard]] virtual bool exists(const std::string& path) = 0;
    // Ok also when there was nothing to remove.
    [[nodiscard]] virtual base::Status remove(const std::string& path) = 0;
    // Flushes the folder holding `path`, so a file just created there is found after
    // a power loss.
    [[nodiscard]] virtual base::Status syncFolderOf(const std::string& path) = 0;
};

// Real files; paths are UTF-8 as for OpenDiskFile.
FileSystem& DiskFileSystem();

}  // namespace jet
