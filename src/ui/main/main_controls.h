// The designed names and command ids of the main window's controls and card menu.
#pragma once

#include <array>
#include <string_view>

#include "win32/control_name.h"

namespace ui::main_controls {

using win32::ControlName;

WIN32_CONTROL(分组框2, 1001)
WIN32_CONTROL(标签1, 1002)
WIN32_CONTROL(搜索类型, 1003)
WIN32_CONTROL(搜索关键字, 1004)
WIN32_CONTROL(搜索按钮, 1005)
WIN32_CONTROL(标签8, 1006)
WIN32_CONTROL(分组框1, 1011)
WIN32_CONTROL(超级列表框1, 1012)
WIN32_CONTROL(外形框1, 1021)
WIN32_CONTROL(标签5, 1022)
WIN32_CONTROL(添加信息, 1023)
WIN32_CONTROL(外形框2, 1024)
WIN32_CONTROL(超级链接框1, 1025)
WIN32_CONTROL(外形框3, 1031)
WIN32_CONTROL(标签6, 1032)
WIN32_CONTROL(继续搜索密保卡, 1033)
WIN32_CONTROL(显示全部密保卡, 1034)
WIN32_CONTROL(外形框4, 1035)
WIN32_CONTROL(超级链接框2, 1036)
WIN32_CONTROL(分组框3, 1041)
WIN32_CONTROL(标签2, 1042)
WIN32_CONTROL(密保帐号, 1043)
WIN32_CONTROL(密保序列号, 1044)
WIN32_CONTROL(超级链接框3, 1045)
WIN32_CONTROL(标签3, 1046)
WIN32_CONTROL(编辑框4, 1047)
WIN32_CONTROL(编辑框5, 1048)
WIN32_CONTROL(编辑框6, 1049)
WIN32_CONTROL(标签4, 1050)
WIN32_CONTROL(按钮2, 1051)
WIN32_CONTROL(鼠标键盘按钮, 1052)
WIN32_CONTROL(一键输入选择框, 1053)
WIN32_CONTROL(输入速度列表框, 1054)
WIN32_CONTROL(标签7, 1055)
WIN32_CONTROL(按钮1, 1056)
WIN32_CONTROL(按钮5, 1057)
WIN32_CONTROL(按钮3, 1058)
WIN32_CONTROL(按钮4, 1059)
WIN32_CONTROL(鼠标键盘, 1100)
WIN32_CONTROL(鼠标键盘框, 1099)
WIN32_CONTROL(状态条1, 1200)
WIN32_CONTROL(超文本浏览框1, 1201)
WIN32_CONTROL(广告遮罩, 1202)
WIN32_CONTROL(键1, 1101)
WIN32_CONTROL(键2, 1102)
WIN32_CONTROL(键3, 1103)
WIN32_CONTROL(键4, 1104)
WIN32_CONTROL(键5, 1105)
WIN32_CONTROL(键6, 1106)
WIN32_CONTROL(键7, 1107)
WIN32_CONTROL(键8, 1108)
WIN32_CONTROL(键9, 1109)
WIN32_CONTROL(键10, 1110)
WIN32_CONTROL(键11, 1111)
WIN32_CONTROL(键12, 1112)
WIN32_CONTROL(键13, 1113)
WIN32_CONTROL(键14, 1114)
WIN32_CONTROL(键15, 1115)
WIN32_CONTROL(键16, 1116)
WIN32_CONTROL(键17, 1117)
WIN32_CONTROL(键18, 1118)
WIN32_CONTROL(键19, 1119)
WIN32_CONTROL(键20, 1120)
WIN32_CONTROL(键21, 1121)
WIN32_CONTROL(键22, 1122)
WIN32_CONTROL(键23, 1123)
WIN32_CONTROL(键24, 1124)
WIN32_CONTROL(键25, 1125)
WIN32_CONTROL(键26, 1126)
WIN32_CONTROL(键27, 1127)
WIN32_CONTROL(键28, 1128)
WIN32_CONTROL(键29, 1129)
WIN32_CONTROL(键30, 1130)
WIN32_CONTROL(键31, 1131)
WIN32_CONTROL(键32, 1132)
WIN32_CONTROL(键33, 1133)
WIN32_CONTROL(键34, 1134)
WIN32_CONTROL(键35, 1135)
WIN32_CONTROL(键36, 1136)
WIN32_CONTROL(键37, 1137)
WIN32_CONTROL(键38, 1138)

// The keys 键1 … 键36 write one character each, in reading order of the keyboard;
// 键37 is "退格", 键38 "重输".
inline constexpr std::array<ControlName, 36> kCharacterKeys{
    键1,  键2,  键3,  键4,  键5,  键6,  键7,  键8,  键9,  键10, 键11, 键12,
    键13, 键14, 键15, 键16, 键17, 键18, 键19, 键20, 键21, 键22, 键23, 键24,
    键25, 键26, 键27, 键28, 键29, 键30, 键31, 键32, 键33, 键34, 键35, 键36};
inline constexpr std::string_view kKeyCharacters = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The entries of 输入速度列表框, fastest first.
inline constexpr std::array<std::string_view, 6> kTypingSpeeds{"极速", "快速", "高速", "中速", "低速", "慢速"};

// Commands of the menu bar and the tray menu; the shortcuts are menu accelerators.
enum class MenuCommand : int {
    ReloadAll = 2001,      // Ctrl+D
    Add = 2002,            // Ctrl+T
    Edit = 2003,           // Ctrl+F
    Delete = 2004,         // Ctrl+S
    DatabaseTool = 2005,   // F5
    LoginPassword = 2006,  // F4
    ShowHelp = 2007,       // F1
    OpenWebsite = 2008,    // F3
    ShowAbout = 2009,      // F2
    ToggleVisible = 2010,
    ToggleTopmost = 2011,
    CloseMenu = 2012,      // only closes the tray menu
    Quit = 2013,
};

// The parts of the status bar 状态条1: the maker's site, a contact text, the clock.
inline constexpr int kStatusPartWidths[] = {160, 105, -1};
inline constexpr int kClockPart = 2;

// The tray icon: the main window's icon number with the shell, and the message it sends
// the window, whose lParam is the mouse message.
inline constexpr unsigned kTrayIconId = 1;
inline constexpr unsigned kTrayMessage = 0x8000 + 16;  // WM_APP + 16

}  // namespace ui::main_controls

namespace ui {
// The query panel's corner on the main window, where the mouse keyboard opens.
inline constexpr int kQueryPanelLeft = 315;
inline constexpr int kQueryPanelTop = 56;
}  // namespace ui
