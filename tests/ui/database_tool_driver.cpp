/*
 * Opens the database tool by posting its menu command to the main window and polling the program's
 * visible windows for the tool's class; the handle found is then used to read its labels and check
 * box by control id.
 */
#include "database_tool_driver.h"

#include <cstdio>

#include "ui/dbtool/database_tool_controls.h"
#include "ui/main/main_controls.h"

namespace uitest {

namespace ids = ui::database_tool_controls;

HWND OpenDatabaseTool(const Program& program, HWND main_window) {
    const int command = static_cast<int>(ui::main_controls::MenuCommand::DatabaseTool);
    ::PostMessageW(main_window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND window : program.visibleWindows())
            if (ClassName(window) == ids::kWindowClass) found = window;
        return found != nullptr;
    });
    return found;
}

DatabaseToolLines ReadDatabaseToolLines(HWND tool) {
    const auto text = [&](int id) { return WindowText(Control(tool, id)); };
    return {text(ids::数据库大小.id), text(ids::压缩后大小.id), text(ids::数据库备份.id), text(ids::最后备份于.id)};
}

bool AutoBackupChecked(HWND tool) {
    return ::SendMessageW(Control(tool, ids::选择框1.id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::wstring SizeKbText(std::optional<std::uint64_t> bytes) {
    char text[64];
    // 1536 bytes give "1.5" and 8192 give "8". A missing file counts as -1 byte and gives
    // "-0.0009765625".
    std::snprintf(text, sizeof text, "%.13g", bytes ? static_cast<double>(*bytes) / 1024.0 : -1.0 / 1024.0);
    return Wide(text);
}

}  // namespace uitest
