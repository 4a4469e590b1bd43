// The database tool's window class and controls, shared by the window and the end-to-end
// tests that find its controls in the running program. 1 and 2 stay free for the Enter
// and Escape commands of dialogue keys.
#pragma once

#include "win32/control_name.h"

namespace ui::database_tool_controls {

inline constexpr wchar_t kWindowClass[] = L"TessaroDatabaseTool";

WIN32_CONTROL(分组框1, 1001)
WIN32_CONTROL(数据库大小, 1002)
WIN32_CONTROL(外形框1, 1003)
WIN32_CONTROL(压缩后大小, 1004)
WIN32_CONTROL(数据库备份, 1005)
WIN32_CONTROL(最后备份于, 1006)
WIN32_CONTROL(选择框1, 1007)  // 压缩前自动备份
WIN32_CONTROL(按钮1, 1008)    // 压缩数据库
WIN32_CONTROL(按钮2, 1009)    // 备份数据
WIN32_CONTROL(按钮5, 1010)    // 还原数据
WIN32_CONTROL(按钮4, 1011)    // 删除备份
WIN32_CONTROL(按钮3, 1012)    // 返回主界面

}  // namespace ui::database_tool_controls
