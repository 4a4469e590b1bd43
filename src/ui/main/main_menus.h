// The main window's menu bar (its shortcuts are the window's accelerators) and the tray
// icon's pop-up menu, as tables for the menu builder.
#pragma once

#include <span>

#include "ui/main/main_controls.h"
#include "win32/menu_builder.h"

namespace ui {

std::span<const win32::MenuSpec> MainMenuBar();
// The position of "密保卡操作(&M)" in the bar: the list's right-click menu.
inline constexpr int kCardMenuPosition = 0;

std::span<const win32::MenuItemSpec> TrayMenu();
// The tray menu's items that show a window of the program (the help item a box when the
// document is missing).
std::span<const main_controls::MenuCommand> TrayWindowCommands();

}  // namespace ui
