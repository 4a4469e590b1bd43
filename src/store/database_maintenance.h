// DatabaseMaintenance: everything around the card database file that is not a card:
// its size, the backup beside it, restoring that backup, compaction and the engine's
// rollback journal. It closes the program's store before it touches the file and opens
// it again afterwards. The database file is never missing or half written: a
// replacement is copied beside it, flushed, then renamed over it in one step. A restore
// keeps the database it replaces until the restored file has opened, so a bad backup
// costs no cards. It reaches the files, the engine and the store only through the
// small interfaces below, so it is tested natively; every failure says why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "store/card_store.h"

namespace store {

// Paths are UTF-8.
class MaintenanceFiles {
public:
    virtual ~MaintenanceFiles() = default;
    // The system's temporary folder, ending with its separator; empty when unknown.
    virtual std::string tempFolder() = 0;
    virtual std::uint32_t tickCount() = 0;
    virtual bool exists(const std::string& path) = 0;
    // Bytes of a plain file; none when there is none.
    virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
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

// The connection to the database file, closed while the file is worked on.
class MaintainedStore {
public:
    virtual ~MaintainedStore() = default;
    virtual void close() = 0;
    // Fails with the reason the store gives.
    [[nodiscard]] virtual base::Status open(const std::string& path, std::string_view password) = 0;
};

// The program's card store as the maintenance sees it.
class CardStoreConnection final : public MaintainedStore {
public:
    explicit CardStoreConnection(CardStore& store) : store_(store) {}
    void close() override { store_.close(); }
    base::Status open(const std::string& path, std::string_view password) override {
        return store_.open(path, password);
    }

private:
    CardStore& store_;
};

// Where the maintenance works: UTF-8 paths, and the database password (code page 936).
struct MaintenanceTarget {
    std::string database_file;
    std::string backup_file;
    std::string password;
};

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

// A compaction of the program's database, and the store opened again after it.
struct StoreCompaction {
    CompactResult compaction;
    base::Status reopened;
};

enum class RestoreOutcome {
    Restored,          // the backup is the database now
    NotReplaced,       // the database could not be replaced; it is as it was
    BackupUnreadable,  // the restored file would not open; the database is back as it was
    PreviousKept,      // ... and the database could not be put back: it lies in `kept_file`
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::NotReplaced;
    // The store's last open (not tried after PreviousKept: the store stays closed).
    base::Status reopened;
    std::string kept_file;
};

class DatabaseMaintenance {
public:
    // The file side only (compactFile, replaceFile). `engine` may be empty: no
    // compaction engine is installed.
    DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine);
    // The program's database as well, with the store that has it open.
    DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine, MaintainedStore& store,
                        MaintenanceTarget target);

    bool hasDatabase();
    bool hasBackup();
    std::optional<std::uint64_t> databaseSize();

    // Copies the database to the backup, replacing it. NotFound: there is no database;
    // IoError: no copy, and the old backup stays.
    [[nodiscard]] base::Status backUp();
    // NotFound: there is no backup; IoError: it could not be deleted.
    [[nodiscard]] base::Status deleteBackup();
    // Puts the backup in the place of the database, with the store closed meanwhile.
    RestoreResult restore();
    // Compacts the database with the store closed meanwhile.
    StoreCompaction compact();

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
    const MaintenanceTarget& target() const;
    MaintainedStore& store();
    // After the restored file would not open: the kept database goes back in its place.
    RestoreResult putPreviousDatabaseBack(const std::string& kept);
    base::Status reopen();

    MaintenanceFiles& files_;
    CompactEngine engine_;
    MaintainedStore* store_ = nullptr;
    std::optional<MaintenanceTarget> target_;
};

// Removes the engine's rollback journal beside `database_path`. A journal belongs to the
// file that was there and must never be applied to a new file of that name.
void DiscardJournal(MaintenanceFiles& files, const std::string& database_path);
// The same through the system's files (SystemMaintenanceFiles), for callers that keep no
// files object of their own.
void DiscardJournal(const std::string& database_path);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>", with the password keyword
// when `password` is given; values that need it are quoted.
std::string CompactionConnectionText(const std::string& path, const std::string* password);

}  // namespace store
