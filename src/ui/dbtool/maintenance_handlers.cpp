/*
 * Turns each event of the maintenance window into questions, calls on the store's maintenance and
 * message boxes. An operation first checks or asks, then acts, tells the user the outcome and last
 * brings the window lines up to date; a No to overwriting, restoring or compacting leaves at once.
 * The time of the last backup lives in the settings, apart from the backup file, so the handlers
 * have to keep the two in step. Restoring and compacting hand back a reopen status, and unless it
 * is good the program ends.
 */
#include "ui/dbtool/maintenance_handlers.h"

#include <cstdio>
#include <initializer_list>

#include "store/failure_text.h"

namespace dbtool {
namespace {

// Where the handlers read and write in config.ini.
using app::settings_keys::kAutoBackup;
using app::settings_keys::kBackupTime;
using app::settings_keys::kDatabaseSection;
// Written by setAutoBackup and compared exactly in refreshInfo, so the two must share this
// spelling.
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

// The parts are only viewed, so temporaries such as the result of databaseSizeKb() may be passed:
// they live until the full expression ends, and the result owns its text.
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// The last component of a path, either separator.
std::string_view FileName(std::string_view path) {
    // "C:\run\a.mdb" gives "a.mdb"; a path without a separator comes back whole. The result points
    // into the argument and must not outlive it.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string SizeKbText(std::optional<std::uint64_t> size_bytes) {
    // A missing file becomes -1 byte and so shows as -0.0009765625, which differs from the 0 of an
    // empty file.
    const double bytes = size_bytes ? static_cast<double>(*size_bytes) : -1.0;
    char text[64];
    // %g drops trailing zeros: 143360 bytes give "140" and 1500 give "1.46484375". Thirteen
    // significant digits with sign, point and exponent fit well within the buffer.
    std::snprintf(text, sizeof text, "%.13g", bytes / 1024.0);
    return text;
}

// The parts are references, so every collaborator has to outlive the handlers.
MaintenanceHandlers::MaintenanceHandlers(MaintenanceWindowParts parts) : parts_(parts) {}

// Asks for the size anew at each call, which lets compact() show the size before and after with
// the same function.
std::string MaintenanceHandlers::databaseSizeKb() { return SizeKbText(parts_.maintenance.databaseSize()); }

void MaintenanceHandlers::refreshInfo() {
    auto& p = parts_;
    p.view.setLine(InfoLine::DatabaseSize, Concat({kSizeLine, databaseSizeKb(), kSizeUnit}));
    refreshBackupLines();
    // Only the exact text "true" checks the box; "True", "1" or a missing key clear it.
    p.view.setAutoBackupChecked(p.settings.readText(kDatabaseSection, kAutoBackup, "") == kAutoBackupOn);
}

void MaintenanceHandlers::refreshBackupLines() {
    auto& p = parts_;
    p.view.setLine(InfoLine::BackupPresent, p.maintenance.hasBackup() ? kBackupPresent : kBackupAbsent);
    // The stored text is shown as it stands, without parsing; with no time recorded the line ends
    // after its colon.
    p.view.setLine(InfoLine::LastBackup,
                   Concat({kLastBackupLine, p.settings.readText(kDatabaseSection, kBackupTime, "")}));
}

void MaintenanceHandlers::setAutoBackup() {
    auto& p = parts_;
    (void)p.settings.writeText(kDatabaseSection, kAutoBackup,
                               p.view.autoBackupChecked() ? kAutoBackupOn : kAutoBackupOff);
}

void MaintenanceHandlers::writeBackupTimeNow() {
    auto& p = parts_;
    (void)p.settings.writeText(kDatabaseSection, kBackupTime, base::DateTimeText(p.host.now()));
}

void MaintenanceHandlers::backup() {
    auto& p = parts_;
    if (!p.maintenance.hasDatabase()) {
        p.dialogs.showError(kNoDatabaseToBackUp, kTitle);
    } else {
        // The question comes only when there is a backup to lose. No returns before the refresh,
        // since nothing has changed.
        if (p.maintenance.hasBackup() && !p.dialogs.askYesNo(kOverwriteBackup, kTitle)) return;
        // The time is written on success alone, so after a failed copy the old time still stands
        // beside the old backup.
        if (p.maintenance.backUp().ok()) {
            p.dialogs.showInformation(kBackupDone, kTitle);
            writeBackupTimeNow();  // the moment the box was closed
        } else {
            p.dialogs.showError(kBackupFailed, kTitle);
        }
    }
    refreshBackupLines();
}

void MaintenanceHandlers::deleteBackup() {
    auto& p = parts_;
    if (!p.maintenance.hasBackup()) {
        p.dialogs.showError(kNoBackup, kTitle);
    } else if (p.dialogs.askYesNo(kDeleteBackupQuestion, kUntitled)) {
        if (p.maintenance.deleteBackup().ok()) {
            p.dialogs.showInformation(kBackupDeleted, kTitle);
        } else {
            p.dialogs.showError(kBackupNotDeleted, kTitle);
        }
    }
    // Also after No: the time no longer describes a backup the user keeps track of.
    (void)p.settings.writeText(kDatabaseSection, kBackupTime, "");
    refreshBackupLines();
}

// Callers must return at once on false: exitProgram may come back, and nothing after it may use
// the store or the window.
bool MaintenanceHandlers::reopened(const base::Status& opened) {
    if (opened.ok()) return true;
    parts_.dialogs.showError(store::WithReason(kOpenFailed, opened), kTitle);
    parts_.host.exitProgram(0);
    return false;
}

void MaintenanceHandlers::restore() {
    auto& p = parts_;
    if (!p.maintenance.hasBackup()) {
        p.dialogs.showError(kNoBackupToRestore, kTitle);
        return;
    }
    // Empty after deleteBackup(), and the question then shows "[]".
    const std::string time = p.settings.readText(kDatabaseSection, kBackupTime, "");
    if (!p.dialogs.askYesNo(Concat({kRestoreQuestionStart, time, kRestoreQuestionEnd}), kTitle)) return;

    // Where the question was, before the files are copied.
    p.host.repaintWindows();
    // The store is closed and reopened inside this call; the outcome tells what became of the
    // files, and `reopened` whether the cards can be used again.
    const store::RestoreResult result = p.maintenance.restore();
    switch (result.outcome) {
        case store::RestoreOutcome::Restored:
            // Checked before the box, so success is never announced for a database that did not
            // open.
            if (!reopened(result.reopened)) return;
            p.dialogs.showInformation(kRestoreDone, kTitle);
            p.host.reloadCardList();
            return;
        // The database is the one from before, so the list on screen still fits and is not
        // reloaded.
        case store::RestoreOutcome::NotReplaced:
            if (!reopened(result.reopened)) return;
            p.dialogs.showError(kRestoreFailed, kTitle);
            return;
        case store::RestoreOutcome::BackupUnreadable:
            if (!reopened(result.reopened)) return;
            p.dialogs.showError(kBackupUnreadable, kTitle);
            p.host.reloadCardList();
            return;
        // No look at result.reopened here: this outcome ends the program in any case.
        case store::RestoreOutcome::PreviousKept:
            // The cards live on in that copy only: the user learns its name.
            p.dialogs.showError(Concat({kPreviousKeptStart, FileName(result.kept_file), kPreviousKeptEnd}), kTitle);
            p.host.exitProgram(0);
            return;
    }
}

void MaintenanceHandlers::showCompactOutcome(const store::CompactResult& result) {
    auto& dialogs = parts_.dialogs;
    switch (result.outcome) {
        case store::CompactOutcome::Compacted: dialogs.showInformation(kCompactDone, kTitle); return;
        case store::CompactOutcome::NoEngine: dialogs.showError(kNoCompactEngine, kTitle); return;
        case store::CompactOutcome::EngineFailed:
            // The engine's own message follows after a blank line.
            dialogs.showError(Concat({kCompactFailed, "\r\n\r\n", result.error}), kTitle);
            return;
        case store::CompactOutcome::ReplaceFailed: dialogs.showError(kCompactNotReplaced, kTitle); return;
    }
}

void MaintenanceHandlers::compact() {
    auto& p = parts_;
    if (!p.dialogs.askYesNo(Concat({kCompactQuestionStart, databaseSizeKb(), kCompactQuestionEnd}), kTitle)) return;
    // The box decides, not the settings file.
    if (p.view.autoBackupChecked()) {
        const base::Status backed_up = p.maintenance.backUp();
        // A failed backup is reported but does not stop the compaction below.
        if (backed_up.ok()) {
            writeBackupTimeNow();
        } else {
            p.dialogs.showError(
                backed_up.code() == base::StatusCode::NotFound ? kNoDatabaseToBackUp : kBackupFailed, kTitle);
        }
        refreshBackupLines();
    }
    const store::StoreCompaction result = p.maintenance.compact();
    // Unlike in restore(), the outcome box comes before the reopen check, so a database that was
    // compacted but will not open brings the success box first, then the open error and the exit.
    showCompactOutcome(result.compaction);
    if (!reopened(result.reopened)) return;
    // Reached after a failed compaction too, as long as the database reopened; the line then shows
    // the unchanged size.
    p.view.setLine(InfoLine::CompactedSize, Concat({kCompactedSizeLine, databaseSizeKb(), kSizeUnit}));
}

}  // namespace dbtool
