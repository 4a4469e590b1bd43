#include "store/database_maintenance.h"

#include <cstdio>

#include "base/check.h"
#include "jet/tools/compaction.h"
#include "jet/sql/connection_text.h"
#include "jet/storage/journal.h"

namespace store {
namespace {

constexpr char kProviderPrefix[] = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
constexpr char kPasswordKeyword[] = ";Jet OLEDB:Database Password=";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr char kReplacementSuffix[] = ".replacing";
// Bounds the search for a free temporary name: a folder holding this many of ours
// is broken, not busy.
constexpr int kMaxTemporaryNames = 100000;

// The database as it was before a restore, kept beside it until the restored file opens.
constexpr char kKeptSuffix[] = ".previous";

std::uint32_t NextProcessNumber() {
    static std::uint32_t counter = 0;
    return counter++;
}

}  // namespace

std::string CompactionConnectionText(const std::string& path, const std::string* password) {
    // Quoting keeps a ";" in a path or password from ending the value or adding keywords.
    std::string text = kProviderPrefix + jet::OleDbConnectionValue(path);
    if (password != nullptr) text += kPasswordKeyword + jet::OleDbConnectionValue(*password);
    return text;
}

CompactEngine JetCompactEngine() {
    return [](const std::string& source_text, const std::string& target_text) {
        const base::Status status = jet::CompactDatabase(source_text, target_text);
        if (status.ok()) return std::string();
        return status.message().empty() ? std::string("compaction failed") : status.message();
    };
}

DatabaseMaintenance::DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine)
    : files_(files), engine_(std::move(engine)) {}

DatabaseMaintenance::DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine, MaintainedStore& store,
                                         MaintenanceTarget target)
    : files_(files), engine_(std::move(engine)), store_(&store), target_(std::move(target)) {}

const MaintenanceTarget& DatabaseMaintenance::target() const {
    BASE_CHECK(target_.has_value());  // only the file side was asked for
    return *target_;
}

MaintainedStore& DatabaseMaintenance::store() {
    BASE_CHECK(store_ != nullptr);
    return *store_;
}

bool DatabaseMaintenance::hasDatabase() { return files_.exists(target().database_file); }

bool DatabaseMaintenance::hasBackup() { return files_.exists(target().backup_file); }

std::optional<std::uint64_t> DatabaseMaintenance::databaseSize() { return files_.fileSize(target().database_file); }

base::Status DatabaseMaintenance::backUp() {
    const MaintenanceTarget& t = target();
    if (!files_.exists(t.database_file)) return base::Status::NotFound("no database file " + t.database_file);
    // Through a copy beside the backup: a copy that fails half way keeps the old backup.
    if (!replaceFile(t.database_file, t.backup_file))
        return base::Status::IoError("cannot copy the database to " + t.backup_file);
    return base::Status::Ok();
}

base::Status DatabaseMaintenance::deleteBackup() {
    const std::string& backup = target().backup_file;
    if (!files_.exists(backup)) return base::Status::NotFound("no backup file " + backup);
    files_.removeFile(backup);
    if (files_.exists(backup)) return base::Status::IoError("cannot delete " + backup);
    return base::Status::Ok();
}

base::Status DatabaseMaintenance::reopen() { return store().open(target().database_file, target().password); }

RestoreResult DatabaseMaintenance::restore() {
    const MaintenanceTarget& t = target();
    store().close();
    // The current database stays at hand until the restored one has opened.
    const std::string kept = t.database_file + kKeptSuffix;
    const bool had_database = files_.exists(t.database_file);
    if ((had_database && !files_.copyAndFlush(t.database_file, kept)) || !replaceFile(t.backup_file, t.database_file)) {
        files_.removeFile(kept);
        return {RestoreOutcome::NotReplaced, reopen(), {}};
    }
    base::Status opened = reopen();
    if (opened.ok() || !had_database) {
        files_.removeFile(kept);
        return {RestoreOutcome::Restored, std::move(opened), {}};
    }
    return putPreviousDatabaseBack(kept);
}

RestoreResult DatabaseMaintenance::putPreviousDatabaseBack(const std::string& kept) {
    // When this fails the cards live on in the kept copy only: it stays.
    if (!replaceFile(kept, target().database_file)) return {RestoreOutcome::PreviousKept, base::Status::Ok(), kept};
    files_.removeFile(kept);
    return {RestoreOutcome::BackupUnreadable, reopen(), {}};
}

StoreCompaction DatabaseMaintenance::compact() {
    store().close();
    CompactResult compaction = compactFile(target().database_file, target().password, true);
    return {std::move(compaction), reopen()};
}

void DiscardJournal(MaintenanceFiles& files, const std::string& database_path) {
    files.removeFile(jet::JournalPath(database_path));
}

std::string DatabaseMaintenance::temporaryTarget() {
    const std::string folder = files_.tempFolder();
    if (folder.empty()) return {};  // never the current folder instead
    std::uint32_t number = files_.tickCount() + NextProcessNumber();
    for (int tries = 0; tries < kMaxTemporaryNames; ++tries, ++number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(number));
        std::string path = folder + hex + kTemporarySuffix;
        if (!files_.exists(path)) return path;
    }
    return {};
}

bool DatabaseMaintenance::replaceFile(const std::string& replacement, const std::string& target) {
    // The copy lands beside the target first: a rename within one folder is atomic,
    // a copy over the target is not.
    const std::string beside = target + kReplacementSuffix;
    if (!files_.copyAndFlush(replacement, beside)) {
        files_.removeFile(beside);
        return false;
    }
    // A rollback journal left beside the target belongs to the file that was there and
    // must never be applied to the new one. (Every open rolls back and empties it, so
    // nothing the old file needed is lost.)
    DiscardJournal(files_, target);
    if (!files_.renameOver(beside, target)) {
        files_.removeFile(beside);
        return false;
    }
    return true;
}

CompactResult DatabaseMaintenance::compactFile(const std::string& database_path, const std::string& password,
                                               bool source_has_password) {
    if (!engine_) return {CompactOutcome::NoEngine, {}};
    const std::string temporary = temporaryTarget();
    if (temporary.empty()) return {CompactOutcome::EngineFailed, "no temporary folder or no free name in it"};
    const std::string source_text = CompactionConnectionText(database_path, source_has_password ? &password : nullptr);
    const std::string target_text = CompactionConnectionText(temporary, password.empty() ? nullptr : &password);
    const std::string error = engine_(source_text, target_text);
    if (!error.empty()) {
        // The name was free before the call, so whatever is there now is the engine's.
        files_.removeFile(temporary);
        return {CompactOutcome::EngineFailed, error};
    }
    const bool replaced = replaceFile(temporary, database_path);
    files_.removeFile(temporary);
    if (!replaced) return {CompactOutcome::ReplaceFailed, "the database file could not be replaced"};
    return {CompactOutcome::Compacted, {}};
}

}  // namespace store
