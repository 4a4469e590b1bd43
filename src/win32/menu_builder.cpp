#include "win32/menu_builder.h"

#include <string>

#include "win32/wide_text.h"

namespace win32 {
namespace {

std::wstring KeyName(WORD key) {
    if (key >= VK_F1 && key <= VK_F24) return L"F" + std::to_wstring(key - VK_F1 + 1);
    return std::wstring(1, static_cast<wchar_t>(key));
}

std::wstring ShortcutText(const Shortcut& shortcut) {
    std::wstring text;
    if (shortcut.modifiers & FCONTROL) text += L"Ctrl+";
    if (shortcut.modifiers & FALT) text += L"Alt+";
    if (shortcut.modifiers & FSHIFT) text += L"Shift+";
    return text + KeyName(shortcut.key);
}

}  // namespace

HMENU BuildPopupMenu(std::span<const MenuItemSpec> items) {
    HMENU menu = ::CreatePopupMenu();
    for (const MenuItemSpec& item : items) {
        if (item.text.empty()) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring text = WideFromGbk(item.text);
        if (item.shortcut.key != 0) text += L"\t" + ShortcutText(item.shortcut);
        ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.command), text.c_str());
    }
    return menu;
}

AcceleratorTable BuildAccelerators(std::span<const std::span<const MenuItemSpec>> menus) {
    std::vector<ACCEL> accelerators;
    for (std::span<const MenuItemSpec> menu : menus) {
        for (const MenuItemSpec& item : menu) {
            if (item.shortcut.key == 0) continue;
            accelerators.push_back({static_cast<BYTE>(FVIRTKEY | item.shortcut.modifiers), item.shortcut.key,
                                    static_cast<WORD>(item.command)});
        }
    }
    if (accelerators.empty()) return {};
    return AcceleratorTable(::CreateAcceleratorTableW(accelerators.data(), static_cast<int>(accelerators.size())));
}

}  // namespace win32
