// The command ids of the database tool's controls and its window class, shared by the
// window and the end-to-end tests that find its controls in the running program.
// 1 and 2 stay free for the Enter and Escape commands of dialogue keys.
#pragma once

namespace ui::database_tool_ids {

inline constexpr wchar_t kWindowClass[] = L"TessaroDatabaseTool";

enum ControlId : int {
    kInfoGroup = 1001,  // 分组框1
    kDatabaseSize,      // 数据库大小
    kCompactedFrame,    // 外形框1
    kCompactedSize,     // 压缩后大小
    kBackupPresent,     // 数据库备份
    kLastBackup,        // 最后备份于
    kAutoBackup,        // 选择框1
    kCompact,           // 按钮1
    kBackup,            // 按钮2
    kRestore,           // 按钮5
    kDeleteBackup,      // 按钮4
    kBack,              // 按钮3
};

}  // namespace ui::database_tool_ids
