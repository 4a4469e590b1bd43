/*
 * Holds the menu bar and the tray menu as constant tables and hands them out as spans, which stay
 * valid for the whole run because the arrays are static. One MenuCommand value may stand in both
 * menus, so both entries reach the same handling. The window builds the bar and its accelerators
 * from the same table, so a shortcut is changed in one place.
 */
#include "ui/main/main_menus.h"

namespace ui {
namespace {

using main_controls::MenuCommand;

constexpr int Command(MenuCommand command) { return static_cast<int>(command); }

constexpr win32::MenuItemSpec kCardMenu[] = {
    {"读取全部密保卡(&D)", Command(MenuCommand::ReloadAll), {FCONTROL, 'D'}},
    {},
    {"添加密保卡(&T)", Command(MenuCommand::Add), {FCONTROL, 'T'}},
    {"编辑密保卡(&F)", Command(MenuCommand::Edit), {FCONTROL, 'F'}},
    {"删除密保卡(&S)", Command(MenuCommand::Delete), {FCONTROL, 'S'}},
};
constexpr win32::MenuItemSpec kToolMenu[] = {
    {"数据库工具", Command(MenuCommand::DatabaseTool), {0, VK_F5}},
};
constexpr win32::MenuItemSpec kSecurityMenu[] = {
    {"登陆密码", Command(MenuCommand::LoginPassword), {0, VK_F4}},
};
constexpr win32::MenuItemSpec kHelpMenu[] = {
    {"使用说明", Command(MenuCommand::ShowHelp), {0, VK_F1}},
    {"官方网站(&W)", Command(MenuCommand::OpenWebsite), {0, VK_F3}},
    {},
    {"关于软件(&Z)", Command(MenuCommand::ShowAbout), {0, VK_F2}},
};

// The card menu must stay first: the window fetches the right-click menu by kCardMenuPosition, 0.
constexpr win32::MenuSpec kMenuBar[] = {
    {"密保卡操作(&M)", kCardMenu},
    {"工具库(&G)", kToolMenu},
    {"安全设置(&A)", kSecurityMenu},
    {"帮助(&B)", kHelpMenu},
};

// No shortcuts here: the accelerators are built from the menu bar's table alone.
constexpr win32::MenuItemSpec kTrayHelpMenu[] = {
    {"使用说明", Command(MenuCommand::ShowHelp)},
    {"官方网站", Command(MenuCommand::OpenWebsite)},
    {"关于软件", Command(MenuCommand::ShowAbout)},
};
constexpr win32::MenuItemSpec kTrayMenu[] = {
    {"显示/隐藏", Command(MenuCommand::ToggleVisible)},
    {"窗口置顶", Command(MenuCommand::ToggleTopmost)},
    {},
    {"使用帮助", 0, {}, kTrayHelpMenu},
    {},
    {"关闭菜单", Command(MenuCommand::CloseMenu)},
    {},
    {"退出软件", Command(MenuCommand::Quit)},
};

// The window greys these while a modal window disables it.
constexpr MenuCommand kTrayWindowCommands[] = {MenuCommand::ShowHelp, MenuCommand::ShowAbout};

}  // namespace

std::span<const win32::MenuSpec> MainMenuBar() { return kMenuBar; }

std::span<const win32::MenuItemSpec> TrayMenu() { return kTrayMenu; }

std::span<const MenuCommand> TrayWindowCommands() { return kTrayWindowCommands; }

}  // namespace ui
