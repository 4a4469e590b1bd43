/*
 * Models what survives a power cut by keeping two states of everything: the one callers see and
 * the one known to be on disk. Handles change a file's live bytes and queue each change until a
 * flush copies live to durable; names work likewise, with syncFolderOf as their flush. Each change
 * first passes through change(), which numbers it and decides whether the power goes. reboot()
 * starts from the durable state and replays the queued changes with random losses.
 */
#include "jet/testing/power_loss_file_system.h"

#include <cstring>

namespace jet::testing {
namespace {

base::Status PowerLost() { return base::Status::IoError("power lost"); }

void Apply(Bytes& bytes, const PowerLossFileSystem::Change& change, std::size_t kept) {
    if (change.truncate) {
        bytes.resize(change.offset);
        return;
    }
    // A write beyond the end grows the file first; even with nothing kept, the file reaches the
    // write's offset.
    if (bytes.size() < change.offset + kept) bytes.resize(change.offset + kept);
    std::memcpy(bytes.data() + change.offset, change.data.data(), kept);
}

// Shares ownership of the node, so a handle still works after its file's name is removed.
class Handle final : public File {
public:
    Handle(PowerLossFileSystem& files, std::shared_ptr<PowerLossFileSystem::Node> node, bool writable)
        : files_(files), node_(std::move(node)), writable_(writable) {}

    base::Status read(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (files_.powerLost()) return PowerLost();
        const Bytes& live = node_->live;
        // The offset is checked first so that the subtraction cannot wrap, as adding offset and
        // length could.
        if (offset > live.size() || out.size() > live.size() - offset) return base::Status::IoError("read past end");
        std::memcpy(out.data(), live.data() + offset, out.size());
        return base::Status::Ok();
    }
    base::Status write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        return record({false, offset, Bytes(data.begin(), data.end())});
    }
    base::Result<std::uint64_t> size() override {
        if (files_.powerLost()) return PowerLost();
        return static_cast<std::uint64_t>(node_->live.size());
    }
    base::Status flush() override {
        // A cut at the flush itself leaves durable and pending untouched, so the changes it was to
        // save stay at risk.
        if (!files_.flushChange()) return PowerLost();
        node_->durable = node_->live;
        node_->pending.clear();
        return base::Status::Ok();
    }
    base::Status truncate(std::uint64_t size) override { return record({true, size, {}}); }

private:
    base::Status record(PowerLossFileSystem::Change change) {
        // A write refused for a read-only handle is not counted as a change.
        if (!writable_) return base::Status::IoError("file is open for reading only");
        if (!files_.change()) return PowerLost();
        Apply(node_->live, change, change.data.size());
        node_->pending.push_back(std::move(change));
        return base::Status::Ok();
    }

    PowerLossFileSystem& files_;
    std::shared_ptr<PowerLossFileSystem::Node> node_;
    bool writable_;
};

}  // namespace

void PowerLossFileSystem::put(const std::string& path, Bytes contents) {
    auto node = std::make_shared<Node>();
    node->durable = contents;
    node->live = std::move(contents);
    // Both maps point to one node, so the name is durable at once. No change is counted.
    names_[path] = node;
    durable_names_[path] = node;
}

std::optional<Bytes> PowerLossFileSystem::contents(const std::string& path) const {
    auto it = names_.find(path);
    if (it == names_.end()) return std::nullopt;
    return it->second->live;
}

bool PowerLossFileSystem::change() {
    if (dead_) return false;
    // With the cut at 3, changes 0, 1 and 2 succeed and the fourth call fails without being
    // counted. With no cut set, the comparison is never true.
    if (cut_at_ == changes_) {
        dead_ = true;
        return false;
    }
    ++changes_;
    return true;
}

bool PowerLossFileSystem::flushChange() {
    if (!change()) return false;
    ++flushes_;
    return true;
}

base::Result<std::unique_ptr<File>> PowerLossFileSystem::open(const std::string& path, OpenMode mode) {
    if (dead_) return PowerLost();
    auto it = names_.find(path);
    if (it == names_.end()) {
        if (mode != OpenMode::CreateOrTruncate) return base::Status::IoError("no file " + path);
        if (!change()) return PowerLost();
        auto node = std::make_shared<Node>();
        names_[path] = node;
        pending_names_.push_back({path, node});
        return std::unique_ptr<File>(std::make_unique<Handle>(*this, node, true));
    }
    auto handle = std::make_unique<Handle>(*this, it->second, mode != OpenMode::ReadOnly);
    // Emptying an existing file is a counted, unflushed truncate on the same node, so its old
    // contents can return after a reboot.
    if (mode == OpenMode::CreateOrTruncate) BASE_RETURN_IF_ERROR(handle->truncate(0));
    return std::unique_ptr<File>(std::move(handle));
}

base::Status PowerLossFileSystem::remove(const std::string& path) {
    if (!change()) return PowerLost();
    // Removing a missing name still counts as a change but queues nothing.
    if (names_.erase(path) != 0) pending_names_.push_back({path, nullptr});
    return base::Status::Ok();
}

base::Status PowerLossFileSystem::syncFolderOf(const std::string&) {
    if (!flushChange()) return PowerLost();
    // Only the names become durable, not file contents: a file synced here but never flushed may
    // come back empty.
    durable_names_ = names_;
    pending_names_.clear();
    return base::Status::Ok();
}

PowerLossFileSystem PowerLossFileSystem::reboot(std::mt19937& random) const {
    std::map<std::string, std::shared_ptr<Node>> names = durable_names_;
    for (const auto& change : pending_names_) {
        // Each name change is kept or lost with even odds, whatever happened to the others.
        if (random() % 2 == 0) continue;
        if (change.node) {
            names[change.path] = change.node;
        } else {
            names.erase(change.path);
        }
    }
    PowerLossFileSystem after;
    for (const auto& [path, node] : names) {
        Bytes bytes = node->durable;
        for (const auto& change : node->pending) {
            // Of four fates, 0 loses the change, 1 tears a write, and the rest keep it whole; a
            // truncate is never torn. A torn write of 10 bytes keeps its first 0 to 10.
            const auto fate = random() % 4;
            if (fate == 0) continue;  // lost
            const std::size_t kept = fate == 1 && !change.truncate ? random() % (change.data.size() + 1)  // torn
                                                                    : change.data.size();
            Apply(bytes, change, kept);
        }
        // Survivors get fresh nodes with nothing pending, in a file system with power on and
        // counts at zero. This one is unchanged, so it can be rebooted again for another outcome.
        after.put(path, std::move(bytes));
    }
    return after;
}

}  // namespace jet::testing
