/*
 * Carries out the panels' requests on real Win32 controls. Names become window handles through
 * controls_, and texts are converted between code page 936 and the wide strings Windows takes. The
 * lists hold no texts: showRows keeps a pointer to the source and tells the list the number of
 * rows, then the list asks for the texts by notifications, which the window holding it must pass
 * to answerRowRequest. A source must therefore outlive its use by the list.
 */
#include "ui/main/win_control_surface.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/wide_text.h"

namespace ui {

std::string WinControlSurface::text(std::string_view control) const {
    HWND hwnd = controls_[control];
    // One place more than the length, for the closing zero. The reported length can exceed the
    // real one, so the text is then cut to the count copied.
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
    // An empty selection at the end turns the replacement into an insertion. EM_REPLACESEL
    // respects the box's text limit, which SetWindowTextW does not.
    const int end = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(win32::WideFromGbk(text).c_str()));
}

// The list drops its selection, focus and scroll position with its old rows.
void WinControlSurface::showRows(std::string_view list, const RowSource& rows) {
    ++list_fillings_;
    HWND view = controls_[list];
    // Recorded before the count is set, so that requests the new count brings find the new source.
    row_sources_[view] = &rows;
    ListView_DeleteAllItems(view);
    ListView_SetItemCountEx(view, static_cast<int>(rows.rowCount()), 0);
}

int WinControlSurface::currentRow(std::string_view list) const {
    // The search from -1 covers the list from its first row; the result is -1 when none is
    // selected.
    return ListView_GetNextItem(controls_[list], -1, LVNI_SELECTED);
}

// False means the sender was given no rows here or asked something else, and leaves answer
// untouched for the caller's own handling.
bool WinControlSurface::answerRowRequest(NMHDR& header, LRESULT& answer) const {
    const auto source = row_sources_.find(header.hwndFrom);
    if (source == row_sources_.end()) return false;
    const RowSource& rows = *source->second;
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
            if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0 && item.iItem >= 0) {
                const std::wstring text =
                    win32::WideFromGbk(rows.cellText(static_cast<std::size_t>(item.iItem), item.iSubItem));
                // The buffer belongs to the list and holds cchTextMax characters with the closing
                // zero: of 260 places, at most 259 take text, and a longer text is cut.
                const std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
                std::copy_n(text.data(), length, item.pszText);
                item.pszText[length] = L'\0';
            }
            answer = 0;
            return true;
        }
        case LVN_ODFINDITEMW: {
            const auto& find = reinterpret_cast<const NMLVFINDITEMW&>(header);
            const UINT flags = find.lvfi.flags;
            // -1 tells the list that no row matches; it also stands for searches that aren't by
            // text.
            answer = -1;
            // LVFI_PARTIAL implies a search by text even without LVFI_STRING, so either flag is
            // enough.
            if ((flags & (LVFI_STRING | LVFI_PARTIAL)) && find.lvfi.psz) {
                answer = FindRow(rows, win32::GbkFromWide(find.lvfi.psz), find.iStart, (flags & LVFI_PARTIAL) != 0,
                                 (flags & LVFI_WRAP) != 0);
            }
            return true;
        }
        case LVN_ODCACHEHINT: {
            const auto& hint = reinterpret_cast<const NMLVCACHEHINT&>(header);
            // Tested while still signed, as a negative index would become a huge row number in the
            // cast.
            if (hint.iFrom >= 0 && hint.iTo >= hint.iFrom) {
                rows.prepareRows(static_cast<std::size_t>(hint.iFrom), static_cast<std::size_t>(hint.iTo));
            }
            answer = 0;
            return true;
        }
        default: return false;
    }
}

void WinControlSurface::clearEntries(std::string_view combo) { ::SendMessageW(controls_[combo], CB_RESETCONTENT, 0, 0); }

void WinControlSurface::addEntry(std::string_view combo, std::string_view text) {
    ::SendMessageW(controls_[combo], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::WideFromGbk(text).c_str()));
}

int WinControlSurface::selectedEntry(std::string_view combo) const {
    // CB_GETCURSEL gives -1 when no entry is selected, also when the box holds typed text instead.
    return static_cast<int>(::SendMessageW(controls_[combo], CB_GETCURSEL, 0, 0));
}

void WinControlSurface::selectEntry(std::string_view combo, int index) {
    ::SendMessageW(controls_[combo], CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void WinControlSurface::setDropDown(std::string_view combo, bool drop_down) {
    const win32::ControlKind kind = drop_down ? win32::ControlKind::DropDownCombo : win32::ControlKind::ComboBox;
    // A combo box's kind is fixed when its window is created, so a change needs a new window; the
    // test spares the rebuilding when the kind already fits. Handles fetched before this call must
    // not be used after it.
    if (controls_.kindOf(combo) != kind) controls_.recreate(combo, kind);
}

}  // namespace ui
