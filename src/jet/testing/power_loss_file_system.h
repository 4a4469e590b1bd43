// A file system in memory that can lose power. Every change (write, truncate, flush,
// creating or removing a name, flushing the folder) is counted; the power can be set
// to go at any one of them, after which every call fails. reboot() then gives what a
// disk could hold afterwards: all that was flushed, and of each file's unflushed
// changes any mix of kept, lost and (for writes) cut short, in the order they were
// made; names created or removed since the folder was last flushed may or may not be.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "jet/storage/file_system.h"

namespace jet::testing {

class PowerLossFileSystem final : public FileSystem {
public:
    // A file as if written and flushed long ago.
    void put(const std::string& path, Bytes contents);
    // What a reader of the file sees now; nothing when there is no such file.
    std::optional<Bytes> contents(const std::string& path) const;

    // The power goes at the change with this number (counting from 0 since creation).
    void cutPowerAt(std::uint64_t change) { cut_at_ = change; }
    std::uint64_t changes() const noexcept { return changes_; }
    // Flushes of files and folders so far.
    std::uint64_t flushes() const noexcept { return flushes_; }
    bool powerLost() const noexcept { return dead_; }

    PowerLossFileSystem reboot(std::mt19937& random) const;

    base::Result<std::unique_ptr<File>> open(const std::string& path, OpenMode mode) override;
    bool exists(const std::string& path) override { return !dead_ && names_.count(path) != 0; }
    base::Status remove(const std::string& path) override;
    base::Status syncFolderOf(const std::string& path) override;

    struct Change {
        bool truncate = false;
        std::uint64_t offset = 0;  // the new size for a truncate
        Bytes data;
    };
    struct Node {
        Bytes durable;
        Bytes live;
        std::vector<Change> pending;
    };

    // Counts one change; false when the power is gone (now or before).
    bool change();
    // The same for a flush, which is also counted as one.
    bool flushChange();

private:
    struct NameChange {
        std::string path;
        std::shared_ptr<Node> node;  // null for a removal
    };

    std::map<std::string, std::shared_ptr<Node>> names_;
    std::map<std::string, std::shared_ptr<Node>> durable_names_;
    std::vector<NameChange> pending_names_;
    std::uint64_t changes_ = 0;
    std::uint64_t flushes_ = 0;
    std::optional<std::uint64_t> cut_at_;
    bool dead_ = false;
};

}  // namespace jet::testing
