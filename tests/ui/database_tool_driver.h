// Driver pieces for the database tool's end-to-end tests: the window opened through the
// main window's menu command, its lines and check box read from outside.
#pragma once

#include <windows.h>

#include <string>

#include "ui_driver.h"

namespace uitest {

// Gives the main window the "数据库工具" command and waits for the tool (nullptr on timeout).
HWND OpenDatabaseTool(const Program& program, HWND main_window);

struct DatabaseToolLines {
    std::wstring size;
    std::wstring compacted_size;
    std::wstring backup;
    std::wstring last_backup;
    friend bool operator==(const DatabaseToolLines&, const DatabaseToolLines&) = default;
};
DatabaseToolLines ReadDatabaseToolLines(HWND tool);
bool AutoBackupChecked(HWND tool);

// The size text the window shows for a file of `bytes`, or of a missing file.
std::wstring SizeKbText(std::optional<std::uint64_t> bytes);

}  // namespace uitest
