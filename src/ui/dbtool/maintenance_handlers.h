// MaintenanceHandlers: the decisions of the database maintenance window. The handlers
// show the database size and the backup state, back the database up, restore it,
// delete the backup and compact the database through the store's DatabaseMaintenance,
// asking and telling the user through MaintenanceDialogs. They reach the window, the
// settings, the clock and the rest of the program only through the small interfaces
// below, so they are tested natively. A database that will not open again ends the
// program: it cannot go on without its cards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_settings.h"
#include "base/date_time_text.h"
#include "store/database_maintenance.h"

namespace dbtool {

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

// What the handlers need of the rest of the program: the main list, the end of the
// process, a repaint of the windows and the clock.
class MaintenanceHost {
public:
    virtual ~MaintenanceHost() = default;
    virtual void reloadCardList() = 0;
    // Paints what waits to be painted; runs no other handler.
    virtual void repaintWindows() = 0;
    // Ends the process; a fake returns, and the handler then returns at once.
    virtual void exitProgram(int exit_code) = 0;
    virtual base::LocalDateTime now() = 0;
};

// Every collaborator of the window's handlers.
struct MaintenanceWindowParts {
    store::DatabaseMaintenance& maintenance;
    MaintenanceView& view;
    MaintenanceDialogs& dialogs;
    MaintenanceHost& host;
    app::AppSettings& settings;
};

// The size of a file as the window shows it: bytes / 1024 in "%.13g"; a missing
// file counts as -1 byte.
std::string SizeKbText(std::optional<std::uint64_t> size_bytes);

class MaintenanceHandlers {
public:
    explicit MaintenanceHandlers(MaintenanceWindowParts parts);

    // One per event of the window.
    void refreshInfo();
    void setAutoBackup();
    void backup();
    void deleteBackup();
    void restore();
    void compact();

private:
    std::string databaseSizeKb();
    void refreshBackupLines();
    void writeBackupTimeNow();
    void showCompactOutcome(const store::CompactResult& result);
    // False after telling the user why the database would not open and ending the program.
    bool reopened(const base::Status& opened);

    MaintenanceWindowParts parts_;
};

}  // namespace dbtool
