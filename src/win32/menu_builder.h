// Menus from tables, like controls: each item names its text, command and shortcut, and
// the window's accelerator table is made from the same items, so a shortcut shown in a
// menu always works and one that works is always shown.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>
#include <vector>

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
};

// A pop-up menu with the items in order; the shortcut is shown after a tab.
HMENU BuildPopupMenu(std::span<const MenuItemSpec> items);

// Accelerators for every item that has a shortcut, across all the given menus.
AcceleratorTable BuildAccelerators(std::span<const std::span<const MenuItemSpec>> menus);

}  // namespace win32
