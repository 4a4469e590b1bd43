// Menus from tables, like controls: each item names its text, command and shortcut, and
// the window's accelerator table is made from the same items, so a shortcut shown in a
// menu always works and one that works is always shown. An item with a submenu opens
// that table in turn.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

#include "win32/unique_handle.h"

namespace win32 {

struct Shortcut {
    BYTE modifiers = 0;  // FCONTROL, FALT, FSHIFT
    WORD key = 0;        // virtual-key code; 0 for none
};

struct MenuItemSpec {
    std::string_view text;  // code page 936; empty for a separator
    int command = 0;
    Shortcut shortcut = {};
    std::span<const MenuItemSpec> submenu = {};  // items of a submenu; the command is unused then
};

// One menu of a menu bar.
struct MenuSpec {
    std::string_view title;  // code page 936
    std::span<const MenuItemSpec> items;
};

// A pop-up menu with the items in order; the shortcut is shown after a tab.
HMENU BuildPopupMenu(std::span<const MenuItemSpec> items);

// A menu bar with the menus in order; it belongs to the window it is given to.
HMENU BuildMenuBar(std::span<const MenuSpec> menus);

// Accelerators for every item that has a shortcut, across all the menus and their submenus.
AcceleratorTable BuildAccelerators(std::span<const MenuSpec> menus);

// Translates a key meant for `window` or one of its controls through the window's
// accelerators; true when it became a command. Keys of other windows (a modal window of
// the thread) are left alone, and so are keys the focused control acts on itself: F4
// opens and closes a combo box's list whatever menu item shares the key.
bool TranslateWindowAccelerator(HWND window, HACCEL accelerators, MSG& message);

// The check mark of the item with the command, found in the menu or its submenus.
bool IsMenuItemChecked(HMENU menu, int command);
void SetMenuItemChecked(HMENU menu, int command, bool checked);
// A disabled item shows greyed and cannot be chosen.
void SetMenuItemEnabled(HMENU menu, int command, bool enabled);

}  // namespace win32
