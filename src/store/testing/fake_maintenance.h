// Recording fakes of what DatabaseMaintenance works through: files held in a map, a
// compaction engine that writes "compacted" to its target, and a store that opens any
// file but one holding kNotADatabase, and only with the right password.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/database_maintenance.h"

namespace store::testing {

inline constexpr char kNotADatabase[] = "not a database";

class FakeMaintenanceFiles final : public MaintenanceFiles {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> log;
    std::uint32_t ticks = 0x1a2b;
    bool fail_copy = false;
    bool fail_rename = false;
    std::string fail_copy_from;   // copies from this path fail
    int fail_renames_after = -1;  // renames fail once this many have worked
    bool keep_removed = false;    // deletions do nothing

    std::string temp_folder = "C:\\Temp\\";

    std::string tempFolder() override { return temp_folder; }
    std::uint32_t tickCount() override { return ticks; }
    bool exists(const std::string& path) override { return files.count(path) > 0; }
    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        if (!exists(path)) return std::nullopt;
        return files[path].size();
    }
    bool copyAndFlush(const std::string& from, const std::string& to) override {
        log.push_back("copy " + from + " -> " + to);
        if (fail_copy || fail_copy_from == from || !exists(from)) return false;
        files[to] = files[from];
        return true;
    }
    bool renameOver(const std::string& from, const std::string& to) override {
        log.push_back("rename " + from + " -> " + to);
        if (fail_rename || fail_renames_after == 0 || !exists(from)) return false;
        if (fail_renames_after > 0) --fail_renames_after;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    void removeFile(const std::string& path) override {
        log.push_back("remove " + path);
        if (!keep_removed) files.erase(path);
    }
};

// Stands for the engine: remembers the texts, writes "compacted" (or, with an error,
// "half") to the target.
struct FakeEngine {
    explicit FakeEngine(FakeMaintenanceFiles& written_to, std::string error_text = {})
        : error(std::move(error_text)), files(&written_to) {}

    std::string source_text;
    std::string target_text;
    std::string error;
    FakeMaintenanceFiles* files;

    CompactEngine function() {
        return [this](const std::string& source, const std::string& target) {
            source_text = source;
            target_text = target;
            const std::string prefix = "Data Source=";
            const std::size_t at = target.find(prefix) + prefix.size();
            const std::string path = target.substr(at, target.find(';', at) - at);
            files->files[path] = error.empty() ? "compacted" : "half";
            return error;
        };
    }
};

// Writes "close", "open" and "open failed" to `events`, a log it may share with others.
class FakeStore final : public MaintainedStore {
public:
    FakeStore(FakeMaintenanceFiles& files, std::vector<std::string>& events, std::string password)
        : files_(files), events_(events), password_(std::move(password)) {}

    void close() override { events_.push_back("close"); }
    base::Status open(const std::string& path, std::string_view password) override {
        const bool opens = files_.exists(path) && files_.files[path] != kNotADatabase && password == password_;
        events_.push_back(opens ? "open" : "open failed");
        return opens ? base::Status::Ok() : base::Status::Corrupt("not a database");
    }

private:
    FakeMaintenanceFiles& files_;
    std::vector<std::string>& events_;
    std::string password_;
};

}  // namespace store::testing
