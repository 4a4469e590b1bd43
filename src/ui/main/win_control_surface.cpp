#include "ui/main/win_control_surface.h"

#include <commctrl.h>

#include "win32/wide_text.h"

namespace ui {

std::string WinControlSurface::text(std::string_view control) const {
    HWND hwnd = controls_[control];
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return win32::GbkFromWide(text);
}

void WinControlSurface::setText(std::string_view control, std::string_view text) {
    ::SetWindowTextW(controls_[control], win32::WideFromGbk(text).c_str());
}

void WinControlSurface::setEnabled(std::string_view control, bool enabled) { controls_.setEnabled(control, enabled); }

void WinControlSurface::setVisible(std::string_view control, bool visible) { controls_.setVisible(control, visible); }

// Its own state, not its ancestors': the main window may be hidden in the tray. A
// control the window builds on first use is not shown before it exists.
bool WinControlSurface::isVisible(std::string_view control) const {
    HWND hwnd = controls_.find(control);
    return hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void WinControlSurface::focus(std::string_view control) { focus_.focus(controls_[control]); }

ControlSize WinControlSurface::size(std::string_view control) const {
    const SIZE size = controls_.designedSize(control);
    return {size.cx, size.cy};
}

void WinControlSurface::moveTo(std::string_view control, int x, int y) { controls_.moveTo(control, x, y); }

void WinControlSurface::typeAtEnd(std::string_view control, std::string_view text) {
    HWND edit = controls_[control];
    const int end = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(win32::WideFromGbk(text).c_str()));
}

void WinControlSurface::clearRows(std::string_view list) {
    ++list_fillings_;
    ListView_DeleteAllItems(controls_[list]);
}

void WinControlSurface::appendRow(std::string_view list, std::span<const std::string_view> cells) {
    HWND view = controls_[list];
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(view);
    for (std::size_t column = 0; column < cells.size(); ++column) {
        std::wstring text = win32::WideFromGbk(cells[column]);
        item.iSubItem = static_cast<int>(column);
        item.pszText = text.data();
        if (column == 0) {
            item.iItem = static_cast<int>(::SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
            if (item.iItem < 0) return;
        } else {
            ::SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(item.iItem), reinterpret_cast<LPARAM>(&item));
        }
    }
}

void WinControlSurface::beginRows(std::string_view list, std::size_t expected_rows) {
    HWND view = controls_[list];
    ::SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(view, LVM_SETITEMCOUNT, expected_rows, LVSICF_NOINVALIDATEALL);
}

void WinControlSurface::endRows(std::string_view list) {
    HWND view = controls_[list];
    ::SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(view, nullptr, TRUE);
}

int WinControlSurface::currentRow(std::string_view list) const {
    return ListView_GetNextItem(controls_[list], -1, LVNI_SELECTED);
}

std::string WinControlSurface::cellText(std::string_view list, int row, int column) const {
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    ::SendMessageW(controls_[list], LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return win32::GbkFromWide(buffer);
}

void WinControlSurface::clearEntries(std::string_view combo) { ::SendMessageW(controls_[combo], CB_RESETCONTENT, 0, 0); }

void WinControlSurface::addEntry(std::string_view combo, std::string_view text) {
    ::SendMessageW(controls_[combo], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::WideFromGbk(text).c_str()));
}

int WinControlSurface::selectedEntry(std::string_view combo) const {
    return static_cast<int>(::SendMessageW(controls_[combo], CB_GETCURSEL, 0, 0));
}

void WinControlSurface::selectEntry(std::string_view combo, int index) {
    ::SendMessageW(controls_[combo], CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void WinControlSurface::setDropDown(std::string_view combo, bool drop_down) {
    const win32::ControlKind kind = drop_down ? win32::ControlKind::DropDownCombo : win32::ControlKind::ComboBox;
    if (controls_.kindOf(combo) != kind) controls_.recreate(combo, kind);
}

}  // namespace ui
