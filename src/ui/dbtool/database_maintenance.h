// DatabaseMaintenance: the decisions of the database maintenance window, and its file
// side. The handlers show the database size and the backup state, back the database up,
// restore it, delete the backup and compact the database, telling the user through
// MaintenanceDialogs; they reach the window, the card store, the settings, the clock and
// the files only through the small interfaces below, so they are tested natively.
// The database file is never missing or half written: a replacement is copied beside
// it, flushed, then renamed over it in one step. A restore keeps the database it
// replaces until the restored file has opened, so a bad backup costs no cards.
#pragma once

#include "base/status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_settings.h"
#include "base/date_time_text.h"

namespace dbtool {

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

// The lines and the check box of the maintenance window.
enum class InfoLine {
    DatabaseSize,    // 数据库大小
    CompactedSize,   // 压缩后大小
    BackupPresent,   // 数据库备份
    LastBackup,      // 最后备份于
};

class MaintenanceView {
public:
    virtual ~MaintenanceView() = default;
    virtual void setLine(InfoLine line, std::string_view text) = 0;
    virtual bool autoBackupChecked() = 0;  // 选择框1
    virtual void setAutoBackupChecked(bool checked) = 0;
};

// Modal message boxes with a title; askYesNo is true for Yes only.
class MaintenanceDialogs {
public:
    virtual ~MaintenanceDialogs() = default;
    virtual void showError(std::string_view text, std::string_view title) = 0;
    virtual void showInformation(std::string_view text, std::string_view title) = 0;
    virtual bool askYesNo(std::string_view text, std::string_view title) = 0;
};

// What the handlers need of the rest of the program: the card store, the main list,
// the end of the process and a repaint of the windows.
class MaintenanceHost {
public:
    virtual ~MaintenanceHost() = default;
    virtual void closeStore() = 0;
    // Fails with the reason the store gives.
    [[nodiscard]] virtual base::Status openStore(const std::string& path, std::string_view password) = 0;
    virtual void reloadCardList() = 0;
    // Paints what waits to be painted; runs no other handler.
    virtual void repaintWindows() = 0;
    // Ends the process; a fake returns, and the handler then returns at once.
    virtual void exitProgram(int exit_code) = 0;
    virtual base::LocalDateTime now() = 0;
};

// Where the handlers work: UTF-8 paths, and the database password (code page 936).
struct MaintenanceTarget {
    std::string database_file;
    std::string backup_file;
    std::string password;
};

// Every collaborator of the window's handlers.
struct MaintenanceWindowParts {
    MaintenanceView& view;
    MaintenanceDialogs& dialogs;
    MaintenanceHost& host;
    app::AppSettings& settings;
    MaintenanceTarget target;
};

// The size of a file as the window shows it: bytes / 1024 in "%.13g"; a missing
// file counts as -1 byte.
std::string SizeKbText(std::optional<std::uint64_t> size_bytes);

class DatabaseMaintenance {
public:
    // The file side only (compactFile, replaceFile). `engine` may be empty: no
    // compaction engine is installed.
    DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine);
    // The window's handlers as well.
    DatabaseMaintenance(MaintenanceFiles& files, CompactEngine engine, MaintenanceWindowParts parts);

    // The window's handlers, one per event.
    void refreshInfo();
    void setAutoBackup();
    void backup();
    void deleteBackup();
    void restore();
    void compact();

    std::string formatSizeKb(const std::string& path);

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
    MaintenanceWindowParts& parts();
    void refreshBackupLines();
    // Copies the database to the backup, keeping the old backup if the copy fails.
    bool copyDatabaseToBackup();
    void writeBackupTimeNow();
    void showCompactOutcome(const CompactResult& result);
    // After the restored file would not open: the kept database goes back in its place.
    void putPreviousDatabaseBack(const std::string& kept);
    bool reopenOrExit();

    MaintenanceFiles& files_;
    CompactEngine engine_;
    std::optional<MaintenanceWindowParts> parts_;
};

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>", with the password keyword
// when `password` is given; values that need it are quoted.
std::string CompactionConnectionText(const std::string& path, const std::string* password);

}  // namespace dbtool
