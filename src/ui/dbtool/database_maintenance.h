// The file side of the database maintenance: compacting the card database through
// the engine's compaction and replacing the database file by another file, which
// compaction and restore share. The database file is never missing or half written:
// a replacement is copied beside it, flushed, then renamed over it in one step.
// The file operations sit behind MaintenanceFiles, so these decisions are tested
// natively; the store must be closed around every call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dbtool {

// Paths are UTF-8.
class MaintenanceFiles {
public:
    virtual ~MaintenanceFiles() = default;
    // The system's temporary folder, ending with its separator; empty when unknown.
    virtual std::string tempFolder() = 0;
    virtual std::uint32_t tickCount() = 0;
    virtual bool exists(const std::string& path) = 0;
    // Creates or replaces `to` with the bytes of `from`, flushed to the disk.
    virtual bool copyAndFlush(const std::string& from, const std::string& to) = 0;
    // Puts `from` in the place of `to` in one step; on failure `to` is as it was.
    virtual bool renameOver(const std::string& from, const std::string& to) = 0;
    virtual void removeFile(const std::string& path) = 0;
};

// The real files of this system (Win32 or POSIX).
std::unique_ptr<MaintenanceFiles> SystemMaintenanceFiles();

// The engine's compaction object, called with the source and target connection
// texts; gives back the error text, empty on success.
using CompactEngine = std::function<std::string(const std::string& source_text, const std::string& target_text)>;

// The engine of this program: jet::CompactDatabase.
CompactEngine JetCompactEngine();

enum class CompactOutcome {
    Compacted,
    NoEngine,         // nothing happened
    EngineFailed,     // the engine reported `error`; the database file is untouched
    ReplaceFailed,    // compacted, but the database file could not be replaced; it is untouched
};

struct CompactResult {
    CompactOutcome outcome = CompactOutcome::NoEngine;
    std::string error;
};

class DatabaseMaintenance {
public:
    // `engine` may be empty: no compaction engine is installed.
    DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine);

    // Compacts the closed database at `database_path` into a temporary file in the
    // temporary folder, then replaces the database file by it. `source_has_password`
    // says whether the source carries `password`; the compacted file carries it
    // whenever it is not empty. The temporary file is gone afterwards in every case.
    CompactResult compactFile(const std::string& database_path, const std::string& password, bool source_has_password);

    // Replaces `target` by a copy of `replacement`, which stays. False when `target`
    // could not be replaced; it is then as it was.
    bool replaceFile(const std::string& replacement, const std::string& target);

    // A name "<hex>.tmp" in the temporary folder that no file has yet; empty when
    // there is no temporary folder.
    std::string temporaryTarget();

private:
    MaintenanceFiles& files_;
    CompactEngine engine_;
};

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>", with the password keyword
// when `password` is given; values that need it are quoted.
std::string CompactionConnectionText(const std::string& path, const std::string* password);

}  // namespace dbtool
