/*
 * Carries out the backup, restore, delete and compact actions of a window and reports their
 * outcome in message boxes. New contents for the database or its backup go in through replaceFile,
 * by way of a copy beside the target and a rename. restore and compact ask first, close the store,
 * change the file and open the store again, and the program ends if no database can be opened. The
 * backup time and the automatic backup flag live in the settings, while the presence of the backup
 * is read from the disk. compactFile and replaceFile also work without a window.
 */
#include "ui/dbtool/database_maintenance.h"

#include <cstdio>
#include <initializer_list>

#include "base/check.h"
#include "jet/compaction.h"
#include "jet/connection_text.h"
#include "jet/journal.h"
#include "store/failure_text.h"

namespace dbtool {
namespace {

constexpr char kProviderPrefix[] = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
constexpr char kPasswordKeyword[] = ";Jet OLEDB:Database Password=";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr char kReplacementSuffix[] = ".replacing";
// Bounds the search for a free temporary name: a folder holding this many of ours
// is broken, not busy.
constexpr int kMaxTemporaryNames = 100000;

// Where the handlers read and write in config.ini.
using app::settings_keys::kAutoBackup;
using app::settings_keys::kBackupTime;
using app::settings_keys::kDatabaseSection;
// refreshInfo compares the stored text with this exact spelling; any other value, or none, leaves
// the box unchecked.
constexpr std::string_view kAutoBackupOn = "true";
constexpr std::string_view kAutoBackupOff = "false";

// The title of the window's boxes; the delete question alone has the default one.
constexpr std::string_view kTitle = "提示";
constexpr std::string_view kUntitled = "信息：";

constexpr std::string_view kSizeLine = "数据库大小：";
constexpr std::string_view kCompactedSizeLine = "压缩后大小：";
constexpr std::string_view kSizeUnit = " KB";
constexpr std::string_view kBackupPresent = "数据库备份：已备份";
constexpr std::string_view kBackupAbsent = "数据库备份：未备份";
constexpr std::string_view kLastBackupLine = "最后备份于：";

constexpr std::string_view kNoDatabaseToBackUp = "数据库文件不存在，无法备份！";
constexpr std::string_view kOverwriteBackup = "备份文件已存在，是否覆盖之前的备份？";
constexpr std::string_view kBackupDone = "数据库备份完毕！";
constexpr std::string_view kBackupFailed = "数据库备份失败！";
constexpr std::string_view kNoBackup = "数据库备份文件不存在！";
constexpr std::string_view kDeleteBackupQuestion = "是否要删除备份文件？";
constexpr std::string_view kBackupDeleted = "数据库备份已经清除！";
constexpr std::string_view kBackupNotDeleted = "数据库备份文件无法删除！";
constexpr std::string_view kNoBackupToRestore = "数据库备份文件不存在，无法还原！";
constexpr std::string_view kRestoreQuestionStart = "将数据库文件还原到-[";
constexpr std::string_view kRestoreQuestionEnd = "]-备份时的状态，是否继续？";
constexpr std::string_view kRestoreDone = "数据库还原完毕！";
constexpr std::string_view kRestoreFailed = "数据库还原失败，数据库没有任何改动！";
constexpr std::string_view kBackupUnreadable = "备份文件无法打开，已恢复还原前的数据库！";
constexpr std::string_view kPreviousKeptStart = "备份文件无法打开，还原前的数据库已另存为 ";
constexpr std::string_view kPreviousKeptEnd = " ！";
constexpr std::string_view kCompactQuestionStart =
    "数据库使用一段时间后，不管增加还是删除其容量都很大！\r\n可以使用此功能压缩修复数据库！\r\n\r\n当前数据库容量：";
constexpr std::string_view kCompactQuestionEnd = " KB\r\n\r\n是否压缩修复数据库？";
constexpr std::string_view kCompactDone = "数据库修复完毕！";
constexpr std::string_view kNoCompactEngine = "找不到数据库压缩组件，数据库没有压缩，也没有任何改动！";
constexpr std::string_view kCompactFailed = "数据库压缩失败，数据库没有任何改动！";
constexpr std::string_view kCompactNotReplaced = "压缩后的数据库无法替换原文件，数据库没有任何改动！";
constexpr std::string_view kOpenFailed = "数据库打开失败！";

// The database as it was before a restore, kept beside it until the restored file opens.
constexpr char kKeptSuffix[] = ".previous";

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// The last component of a path, either separator.
std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// temporaryTarget adds this to the tick count, so that two calls within one tick start from
// different numbers.
std::uint32_t NextProcessNumber() {
    static std::uint32_t counter = 0;
    return counter++;
}

}  // namespace

std::string CompactionConnectionText(const std::string& path, const std::string* password) {
    // Quoting keeps a ";" in a path or password from ending the value or adding keywords.
    std::string text = kProviderPrefix + jet::OleDbConnectionValue(path);
    // Null leaves the keyword out, while an empty password still writes it; compactFile relies on
    // the difference.
    if (password != nullptr) text += kPasswordKeyword + jet::OleDbConnectionValue(*password);
    return text;
}

CompactEngine JetCompactEngine() {
    return [](const std::string& source_text, const std::string& target_text) {
        const base::Status status = jet::CompactDatabase(source_text, target_text);
        if (status.ok()) return std::string();
        // An empty text means success to compactFile, so a failure that came without a message is
        // given one here.
        return status.message().empty() ? std::string("compaction failed") : status.message();
    };
}

std::string SizeKbText(std::optional<std::uint64_t> size_bytes) {
    // 1536 bytes give "1.5" and 2048 give "2", as %g drops trailing zeros; a missing file gives -1
    // / 1024, shown as "-0.0009765625".
    const double bytes = size_bytes ? static_cast<double>(*size_bytes) : -1.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.13g", bytes / 1024.0);
    return text;
}

// Leaves `parts_` empty, so the window's handlers must not be called on such an object. `files` is
// kept by reference and must outlive it.
DatabaseMaintenance::DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine)
    : files_(files), engine_(std::move(engine)) {}

// The view, dialogs, host and settings in `parts` are references too and must outlive this object;
// the target's paths and password are held by value.
DatabaseMaintenance::DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine, MaintenanceWindowParts parts)
    : files_(files), engine_(std::move(engine)), parts_(std::move(parts)) {}

MaintenanceWindowParts& DatabaseMaintenance::parts() {
    BASE_CHECK(parts_.has_value());  // the handlers belong to a window
    return *parts_;
}

std::string DatabaseMaintenance::formatSizeKb(const std::string& path) { return SizeKbText(files_.fileSize(path)); }

void DatabaseMaintenance::refreshInfo() {
    auto& p = parts();
    p.view.setLine(InfoLine::DatabaseSize, Concat({kSizeLine, formatSizeKb(p.target.database_file), kSizeUnit}));
    refreshBackupLines();
    p.view.setAutoBackupChecked(p.settings.readText(kDatabaseSection, kAutoBackup, "") == kAutoBackupOn);
}

// The two lines have separate sources, the disk and the settings, so a backup file removed by
// other means still leaves its time on display.
void DatabaseMaintenance::refreshBackupLines() {
    auto& p = parts();
    p.view.setLine(InfoLine::BackupPresent, files_.exists(p.target.backup_file) ? kBackupPresent : kBackupAbsent);
    p.view.setLine(InfoLine::LastBackup,
                   Concat({kLastBackupLine, p.settings.readText(kDatabaseSection, kBackupTime, "")}));
}

void DatabaseMaintenance::setAutoBackup() {
    auto& p = parts();
    (void)p.settings.writeText(kDatabaseSection, kAutoBackup,
                               p.view.autoBackupChecked() ? kAutoBackupOn : kAutoBackupOff);
}

bool DatabaseMaintenance::copyDatabaseToBackup() {
    // Through a copy beside the backup: a copy that fails half way keeps the old backup.
    return replaceFile(parts().target.database_file, parts().target.backup_file);
}

void DatabaseMaintenance::writeBackupTimeNow() {
    auto& p = parts();
    (void)p.settings.writeText(kDatabaseSection, kBackupTime, base::DateTimeText(p.host.now()));
}

void DatabaseMaintenance::backup() {
    auto& p = parts();
    if (!files_.exists(p.target.database_file)) {
        p.dialogs.showError(kNoDatabaseToBackUp, kTitle);
    } else {
        // No returns without a refresh, since neither the file nor the time has changed.
        if (files_.exists(p.target.backup_file) && !p.dialogs.askYesNo(kOverwriteBackup, kTitle)) return;
        if (copyDatabaseToBackup()) {
            p.dialogs.showInformation(kBackupDone, kTitle);
            writeBackupTimeNow();  // the moment the box was closed
        } else {
            p.dialogs.showError(kBackupFailed, kTitle);
        }
    }
    refreshBackupLines();
}

void DatabaseMaintenance::deleteBackup() {
    auto& p = parts();
    if (!files_.exists(p.target.backup_file)) {
        p.dialogs.showError(kNoBackup, kTitle);
    } else if (p.dialogs.askYesNo(kDeleteBackupQuestion, kUntitled)) {
        files_.removeFile(p.target.backup_file);
        // removeFile reports nothing, so a second look at the disk tells whether the deletion
        // worked.
        if (files_.exists(p.target.backup_file)) {
            p.dialogs.showError(kBackupNotDeleted, kTitle);
        } else {
            p.dialogs.showInformation(kBackupDeleted, kTitle);
        }
    }
    // Also after No: the time no longer describes a backup the user keeps track of.
    (void)p.settings.writeText(kDatabaseSection, kBackupTime, "");
    refreshBackupLines();
}

// False means that exitProgram has been called; callers must then return without using the store
// or the list.
bool DatabaseMaintenance::reopenOrExit() {
    auto& p = parts();
    const base::Status opened = p.host.openStore(p.target.database_file, p.target.password);
    if (opened.ok()) return true;
    p.dialogs.showError(store::WithReason(kOpenFailed, opened), kTitle);
    p.host.exitProgram(0);
    return false;
}

void DatabaseMaintenance::restore() {
    auto& p = parts();
    const std::string& database = p.target.database_file;
    if (!files_.exists(p.target.backup_file)) {
        p.dialogs.showError(kNoBackupToRestore, kTitle);
        return;
    }
    const std::string time = p.settings.readText(kDatabaseSection, kBackupTime, "");
    if (!p.dialogs.askYesNo(Concat({kRestoreQuestionStart, time, kRestoreQuestionEnd}), kTitle)) return;

    // Closed only after Yes, so that No leaves the store open. From here on every way out must
    // open a store again or end the program.
    p.host.closeStore();
    // The current database stays at hand until the restored one has opened.
    const std::string kept = database + kKeptSuffix;
    const bool had_database = files_.exists(database);
    // The || stops at a failed copy, so the database is replaced only once the kept copy is
    // complete. With no database there is nothing to keep and the backup goes straight in. If
    // either step fails the database is unchanged, so the kept copy can go and the store is
    // reopened before the user is told.
    if ((had_database && !files_.copyAndFlush(database, kept)) || !replaceFile(p.target.backup_file, database)) {
        files_.removeFile(kept);
        if (!reopenOrExit()) return;
        p.dialogs.showError(kRestoreFailed, kTitle);
        return;
    }
    p.host.repaintWindows();
    // A successful copy says nothing about the content; this open shows whether the backup is a
    // usable database under the current password. Until then the kept copy must stay.
    const base::Status opened = p.host.openStore(database, p.target.password);
    if (opened.ok()) {
        files_.removeFile(kept);
        p.dialogs.showInformation(kRestoreDone, kTitle);
        p.host.reloadCardList();
        return;
    }
    // There was no database before, so nothing can be put back and the program ends.
    if (!had_database) {
        p.dialogs.showError(store::WithReason(kOpenFailed, opened), kTitle);
        p.host.exitProgram(0);
        return;
    }
    putPreviousDatabaseBack(kept);
}

void DatabaseMaintenance::putPreviousDatabaseBack(const std::string& kept) {
    auto& p = parts();
    // replaceFile copies `kept` rather than moving it, so a failure here still leaves it whole. It
    // is removed only once its copy stands in the database's place.
    if (!replaceFile(kept, p.target.database_file)) {
        // The cards live on in the kept copy only: it stays, and the user learns its name.
        p.dialogs.showError(Concat({kPreviousKeptStart, FileName(kept), kPreviousKeptEnd}), kTitle);
        p.host.exitProgram(0);
        return;
    }
    files_.removeFile(kept);
    if (!reopenOrExit()) return;
    p.dialogs.showError(kBackupUnreadable, kTitle);
    p.host.reloadCardList();
}

void DatabaseMaintenance::showCompactOutcome(const CompactResult& result) {
    auto& dialogs = parts().dialogs;
    // Only EngineFailed shows `result.error`; the other outcomes have fixed texts. Without a
    // default branch, a compiler that checks enum switches can point out an outcome added later.
    switch (result.outcome) {
        case CompactOutcome::Compacted: dialogs.showInformation(kCompactDone, kTitle); return;
        case CompactOutcome::NoEngine: dialogs.showError(kNoCompactEngine, kTitle); return;
        case CompactOutcome::EngineFailed:
            dialogs.showError(Concat({kCompactFailed, "\r\n\r\n", result.error}), kTitle);
            return;
        case CompactOutcome::ReplaceFailed: dialogs.showError(kCompactNotReplaced, kTitle); return;
    }
}

void DatabaseMaintenance::compact() {
    auto& p = parts();
    const std::string& database = p.target.database_file;
    if (!p.dialogs.askYesNo(Concat({kCompactQuestionStart, formatSizeKb(database), kCompactQuestionEnd}), kTitle))
        return;
    // The box decides, not the settings file.
    if (p.view.autoBackupChecked()) {
        // Unlike backup(), this replaces an old backup without asking, and a missing database or a
        // failed backup shows a box but does not stop the compaction.
        if (!files_.exists(database)) {
            p.dialogs.showError(kNoDatabaseToBackUp, kTitle);
        } else if (copyDatabaseToBackup()) {
            writeBackupTimeNow();
        } else {
            p.dialogs.showError(kBackupFailed, kTitle);
        }
        refreshBackupLines();
    }
    p.host.closeStore();
    showCompactOutcome(compactFile(database, p.target.password, true));
    // Needed after every outcome, since the store was closed above; a failed compaction leaves the
    // old file in place to be opened.
    if (!reopenOrExit()) return;
    p.view.setLine(InfoLine::CompactedSize, Concat({kCompactedSizeLine, formatSizeKb(database), kSizeUnit}));
}

std::string DatabaseMaintenance::temporaryTarget() {
    const std::string folder = files_.tempFolder();
    if (folder.empty()) return {};  // never the current folder instead
    // Each name already taken moves the search on by one: tick count 0x1000 and process number 2
    // try "1002.tmp", then "1003.tmp". Past its largest value the unsigned number goes on from 0.
    std::uint32_t number = files_.tickCount() + NextProcessNumber();
    for (int tries = 0; tries < kMaxTemporaryNames; ++tries, ++number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(number));
        std::string path = folder + hex + kTemporarySuffix;
        if (!files_.exists(path)) return path;
    }
    // Every name tried was taken; compactFile reports this and a missing folder alike, as
    // EngineFailed.
    return {};
}

bool DatabaseMaintenance::replaceFile(const std::string& replacement, const std::string& target) {
    // The copy lands beside the target first: a rename within one folder is atomic,
    // a copy over the target is not.
    const std::string beside = target + kReplacementSuffix;
    // Both ways to fail come before `target` changes, so each has only the copy to remove. The
    // copy must be flushed before the rename, or a power cut could leave the target's name on a
    // file whose bytes never reached the disk. When the target is the database, restore and
    // compact have closed the store first.
    if (!files_.copyAndFlush(replacement, beside)) {
        files_.removeFile(beside);
        return false;
    }
    // A rollback journal left beside the target belongs to the file that was there and
    // must never be applied to the new one. (Every open rolls back and empties it, so
    // nothing the old file needed is lost.)
    files_.removeFile(jet::JournalPath(target));
    // Must follow the removal of the journal: the other way round, a crash between the two steps
    // would leave the new file beside the old journal.
    if (!files_.renameOver(beside, target)) {
        files_.removeFile(beside);
        return false;
    }
    return true;
}

CompactResult DatabaseMaintenance::compactFile(const std::string& database_path, const std::string& password,
                                               bool source_has_password) {
    // Checked first, so that without an engine no file is touched.
    if (!engine_) return {CompactOutcome::NoEngine, {}};
    const std::string temporary = temporaryTarget();
    if (temporary.empty()) return {CompactOutcome::EngineFailed, "no temporary folder or no free name in it"};
    // The two texts treat the password differently. compact() passes true, so the source names the
    // password even when it is empty; the target names it only when it is not.
    const std::string source_text = CompactionConnectionText(database_path, source_has_password ? &password : nullptr);
    const std::string target_text = CompactionConnectionText(temporary, password.empty() ? nullptr : &password);
    const std::string error = engine_(source_text, target_text);
    if (!error.empty()) {
        // The name was free before the call, so whatever is there now is the engine's.
        files_.removeFile(temporary);
        return {CompactOutcome::EngineFailed, error};
    }
    // The temporary folder may lie on another drive, from which no single rename could reach the
    // database, so replaceFile first copies the result into the database's own folder. It leaves
    // its source alone, which is why the temporary file is removed here after success and failure
    // alike.
    const bool replaced = replaceFile(temporary, database_path);
    files_.removeFile(temporary);
    if (!replaced) return {CompactOutcome::ReplaceFailed, "the database file could not be replaced"};
    return {CompactOutcome::Compacted, {}};
}

}  // namespace dbtool
