/*
 * The item tables are walked once to build menus and once to collect accelerators, both times by
 * recursion into submenus. The command number ties the two together and is also how the state
 * functions find an item later. The message loop passes keys to TranslateWindowAccelerator before
 * normal dispatch.
 */
#include "win32/menu_builder.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "win32/wide_text.h"

namespace win32 {
namespace {

std::wstring KeyName(WORD key) {
    // Function keys have consecutive codes: VK_F5 is VK_F1 + 4, which gives "F5".
    if (key >= VK_F1 && key <= VK_F24) return L"F" + std::to_wstring(key - VK_F1 + 1);
    // The virtual-key codes of letters and digits equal their characters, so 0x53 shows as "S".
    return std::wstring(1, static_cast<wchar_t>(key));
}

std::wstring ShortcutText(const Shortcut& shortcut) {
    std::wstring text;
    if (shortcut.modifiers & FCONTROL) text += L"Ctrl+";
    if (shortcut.modifiers & FALT) text += L"Alt+";
    if (shortcut.modifiers & FSHIFT) text += L"Shift+";
    return text + KeyName(shortcut.key);
}

void CollectAccelerators(std::span<const MenuItemSpec> items, std::vector<ACCEL>& accelerators) {
    for (const MenuItemSpec& item : items) {
        // Comes before the shortcut test, because an item that opens a submenu usually has no
        // shortcut itself and would be skipped together with its contents.
        CollectAccelerators(item.submenu, accelerators);
        if (item.shortcut.key == 0) continue;
        // Without FVIRTKEY the key would be taken as a character code.
        accelerators.push_back({static_cast<BYTE>(FVIRTKEY | item.shortcut.modifiers), item.shortcut.key,
                                static_cast<WORD>(item.command)});
    }
}

// A combo box that has a list to drop down (not the simple kind, whose list always shows).
bool IsDropDownComboBox(HWND window) {
    wchar_t name[16] = {};
    if (!window || !::GetClassNameW(window, name, 16) || ::lstrcmpiW(name, WC_COMBOBOXW) != 0) return false;
    // The kinds are values, not separate flags: simple is 1, drop-down 2 and drop-down list 3.
    // Testing the simple bit alone would also match a drop-down list, so the masked value is
    // compared.
    constexpr LONG kKindBits = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;
    return (::GetWindowLongW(window, GWL_STYLE) & kKindBits) != CBS_SIMPLE;
}

// F4 reaching such a combo box, or its own edit field.
bool IsComboBoxKey(const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == VK_F4 &&
           (IsDropDownComboBox(message.hwnd) || IsDropDownComboBox(::GetParent(message.hwnd)));
}

}  // namespace

HMENU BuildPopupMenu(std::span<const MenuItemSpec> items) {
    HMENU menu = ::CreatePopupMenu();
    for (const MenuItemSpec& item : items) {
        // Tested first, so an item without text becomes a separator whatever else it holds.
        if (item.text.empty()) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring text = WideFromGbk(item.text);
        // The submenu belongs to the menu it is appended to and is destroyed with it.
        if (!item.submenu.empty()) {
            ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPopupMenu(item.submenu)), text.c_str());
            continue;
        }
        if (item.shortcut.key != 0) text += L"\t" + ShortcutText(item.shortcut);
        ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.command), text.c_str());
    }
    return menu;
}

HMENU BuildMenuBar(std::span<const MenuSpec> menus) {
    HMENU bar = ::CreateMenu();
    for (const MenuSpec& menu : menus) {
        ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPopupMenu(menu.items)),
                      WideFromGbk(menu.title).c_str());
    }
    return bar;
}

AcceleratorTable BuildAccelerators(std::span<const MenuSpec> menus) {
    std::vector<ACCEL> accelerators;
    for (const MenuSpec& menu : menus) CollectAccelerators(menu.items, accelerators);
    // With no shortcuts the result holds a null handle, which TranslateWindowAccelerator answers
    // with false.
    if (accelerators.empty()) return {};
    return AcceleratorTable(::CreateAcceleratorTableW(accelerators.data(), static_cast<int>(accelerators.size())));
}

bool TranslateWindowAccelerator(HWND window, HACCEL accelerators, MSG& message) {
    if (!window || !accelerators) return false;
    // IsChild covers controls at any depth but not the window itself, hence both tests.
    if (message.hwnd != window && !::IsChild(window, message.hwnd)) return false;
    if (IsComboBoxKey(message)) return false;
    return ::TranslateAcceleratorW(window, accelerators, &message) != 0;
}

bool IsMenuItemChecked(HMENU menu, int command) {
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND);
    // A missing item gives -1, which has every bit set and would otherwise read as checked.
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

void SetMenuItemChecked(HMENU menu, int command, bool checked) {
    ::CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void SetMenuItemEnabled(HMENU menu, int command, bool enabled) {
    ::EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace win32
