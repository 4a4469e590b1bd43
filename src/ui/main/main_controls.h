// The designed names and command ids of the main window's controls and card menu.
// Code names a control through these constants, so a misspelt name does not compile;
// the end-to-end tests find the controls of the running program by the same ids.
#pragma once

#include <array>
#include <string_view>

namespace ui::main_controls {

struct ControlName {
    std::string_view text;  // the designed name, code page 936
    int id;                 // the control's command id
    constexpr operator std::string_view() const { return text; }
};

#define TESSARO_MAIN_CONTROLS(X)                                                                   \
    X(分组框2, 1001) X(标签1, 1002) X(搜索类型, 1003) X(搜索关键字, 1004) X(搜索按钮, 1005) X(标签8, 1006) \
    X(分组框1, 1011) X(超级列表框1, 1012)                                                           \
    X(外形框1, 1021) X(标签5, 1022) X(添加信息, 1023) X(外形框2, 1024) X(超级链接框1, 1025)          \
    X(外形框3, 1031) X(标签6, 1032) X(继续搜索密保卡, 1033) X(显示全部密保卡, 1034) X(外形框4, 1035) \
    X(超级链接框2, 1036)                                                                            \
    X(分组框3, 1041) X(标签2, 1042) X(密保帐号, 1043) X(密保序列号, 1044) X(超级链接框3, 1045)       \
    X(标签3, 1046) X(编辑框4, 1047) X(编辑框5, 1048) X(编辑框6, 1049) X(标签4, 1050) X(按钮2, 1051)  \
    X(鼠标键盘按钮, 1052) X(一键输入选择框, 1053) X(输入速度列表框, 1054) X(标签7, 1055)             \
    X(按钮1, 1056) X(按钮5, 1057) X(按钮3, 1058) X(按钮4, 1059)                                     \
    X(鼠标键盘, 1100) X(鼠标键盘框, 1099) X(状态条1, 1200)                                                              \
    X(超文本浏览框1, 1201) X(广告遮罩, 1202)                                                                            \
    X(键1, 1101) X(键2, 1102) X(键3, 1103) X(键4, 1104) X(键5, 1105) X(键6, 1106) X(键7, 1107)      \
    X(键8, 1108) X(键9, 1109) X(键10, 1110) X(键11, 1111) X(键12, 1112) X(键13, 1113) X(键14, 1114) \
    X(键15, 1115) X(键16, 1116) X(键17, 1117) X(键18, 1118) X(键19, 1119) X(键20, 1120)             \
    X(键21, 1121) X(键22, 1122) X(键23, 1123) X(键24, 1124) X(键25, 1125) X(键26, 1126)             \
    X(键27, 1127) X(键28, 1128) X(键29, 1129) X(键30, 1130) X(键31, 1131) X(键32, 1132)             \
    X(键33, 1133) X(键34, 1134) X(键35, 1135) X(键36, 1136) X(键37, 1137) X(键38, 1138)

#define TESSARO_DECLARE_CONTROL(name, id) inline constexpr ControlName name{#name, id};
TESSARO_MAIN_CONTROLS(TESSARO_DECLARE_CONTROL)
#undef TESSARO_DECLARE_CONTROL

// The keys 键1 … 键36 write one character each, in reading order of the keyboard;
// 键37 is "退格", 键38 "重输".
inline constexpr std::array<ControlName, 36> kCharacterKeys{
    键1,  键2,  键3,  键4,  键5,  键6,  键7,  键8,  键9,  键10, 键11, 键12,
    键13, 键14, 键15, 键16, 键17, 键18, 键19, 键20, 键21, 键22, 键23, 键24,
    键25, 键26, 键27, 键28, 键29, 键30, 键31, 键32, 键33, 键34, 键35, 键36};
inline constexpr std::string_view kKeyCharacters = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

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
