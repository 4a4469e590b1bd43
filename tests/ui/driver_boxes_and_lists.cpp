/*
 * Reads message boxes and list views of another process through window messages and, for the icon,
 * through the pixels on the screen. ReadMessageBox gathers the title, text and visible buttons
 * before the icon, because ReadIcon needs the button list to decide between two of the kinds. The
 * list view functions that pass a structure place it in a RemoteBuffer first, so that the message
 * carries an address valid in the list's own process, and copy the answer back from there.
 */
#include "driver_boxes_and_lists.h"

#include <commctrl.h>

#include <algorithm>

namespace uitest {
namespace {

constexpr int kMessageBoxTextId = 0xFFFF;
// Windows gives the icon of a message box the id 0x14, Wine 0x440.
constexpr int kMessageBoxIconIds[] = {0x14, 0x440};

// Tries both ids and passes over a hidden control, so nullptr means that no icon is on view.
HWND IconControl(HWND box) {
    for (int id : kMessageBoxIconIds)
        if (HWND icon = ::GetDlgItem(box, id); icon && ::IsWindowVisible(icon)) return icon;
    return nullptr;
}

// Whether the box was given an icon to show (a box without one keeps its icon control).
bool HasIcon(HWND box) {
    HWND icon = IconControl(box);
    // The handle means nothing in this process, so it is only compared with zero.
    return icon && SendAndWait(icon, STM_GETICON, 0, 0) != 0;
}

// Samples every second pixel in both directions and compares the sums of the colour channels. The
// pixels come from the screen, so the box must be painted and uncovered.
MessageBoxInfo::Icon ReadIcon(HWND box, const std::vector<int>& buttons) {
    HWND icon = IconControl(box);
    if (!icon) return MessageBoxInfo::Icon::None;
    // The icon's handle belongs to the other process; tell the kinds apart by colour.
    RECT bounds;
    ::GetWindowRect(icon, &bounds);
    // The screen's device context takes the same coordinates that GetWindowRect returned, so none
    // are converted.
    HDC screen = ::GetDC(nullptr);
    long red = 0, green = 0, blue = 0, counted = 0;
    for (int y = bounds.top; y < bounds.bottom; y += 2) {
        for (int x = bounds.left; x < bounds.right; x += 2) {
            const COLORREF c = ::GetPixel(screen, x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            // The distance between the strongest and weakest channel: (200, 200, 200) gives 0 and
            // is skipped, (255, 200, 0) gives 255 and counts.
            const int spread = std::max({r, g, b}) - std::min({r, g, b});
            if (c == CLR_INVALID || spread < 60) continue;  // greys, white, outline
            red += r, green += g, blue += b, ++counted;
        }
    }
    ::ReleaseDC(nullptr, screen);
    if (counted == 0) return MessageBoxInfo::Icon::None;
    // Sums of 9000 red, 3000 green and 2000 blue pass here (9000 > 4000, 6000 < 9000) and would
    // pass the warning test too, so this one comes first. With 7000 green, 14000 < 9000 fails and
    // the result is Warning.
    if (red > blue * 2 && green * 2 < red * 1) return MessageBoxInfo::Icon::Error;
    if (red > blue && green > blue) return MessageBoxInfo::Icon::Warning;
    // Colour does not separate the last two kinds; a Yes button makes it a question.
    const bool yes_no = std::find(buttons.begin(), buttons.end(), IDYES) != buttons.end();
    return yes_no ? MessageBoxInfo::Icon::Question : MessageBoxInfo::Icon::Information;
}

}  // namespace

// Ordinary dialogs share the class #32770, so the text control's id is asked for as well.
bool IsMessageBox(HWND window) { return ClassName(window) == L"#32770" && ::GetDlgItem(window, kMessageBoxTextId); }

// A message box has its title or its text once it is set up.
bool MessageBoxHasText(HWND box) {
    return !WindowText(box).empty() || !WindowText(::GetDlgItem(box, kMessageBoxTextId)).empty();
}

MessageBoxInfo ReadMessageBox(HWND window) {
    MessageBoxInfo box;
    box.window = window;
    box.title = WindowText(window);
    box.text = WindowText(::GetDlgItem(window, kMessageBoxTextId));
    // The buttons are listed in this fixed order, whatever their order on the screen.
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        HWND button = ::GetDlgItem(window, id);
        if (button && ::IsWindowVisible(button)) box.buttons.push_back(id);
    }
    // A box with an icon is let paint before the icon is looked at.
    if (HasIcon(window)) WaitUntil([&] { return ReadIcon(window, box.buttons) != MessageBoxInfo::Icon::None; });
    // Read once more because the wait passes no icon on; if the wait ran out, this may still be
    // None.
    box.icon = ReadIcon(window, box.buttons);
    return box;
}

// Posted, not sent, so the caller goes on at once even if the program's answer to the button takes
// long.
void AnswerMessageBox(const MessageBoxInfo& box, int button_id) {
    ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box.window, button_id)));
}

std::vector<std::vector<std::wstring>> ListViewRows(HWND list, int columns) {
    constexpr std::size_t kTextChars = 512;
    // One buffer serves all cells: the LVITEMW at offset 0, its text right behind it.
    RemoteBuffer buffer(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    std::vector<std::vector<std::wstring>> rows;
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring>& cells = rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.cchTextMax = kTextChars;
            item.pszText = reinterpret_cast<wchar_t*>(buffer.at(sizeof(LVITEMW)));
            // The column differs from cell to cell, so the structure is copied over again before
            // each message.
            buffer.write(0, &item, sizeof item);
            const auto length = static_cast<std::size_t>(
                ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.address())));
            // The length excludes the terminator. A length of 5 reads 10 bytes; 600 is cut to 511
            // characters, which keeps the read inside the buffer.
            std::wstring text(std::min(length, kTextChars - 1), L'\0');
            buffer.read(sizeof(LVITEMW), text.data(), text.size() * sizeof(wchar_t));
            cells.push_back(text);
        }
    }
    return rows;
}

// Starting from -1 includes row 0 in the search; the result is -1 when nothing is selected.
int ListViewSelectedRow(HWND list) {
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

bool SelectListViewRow(HWND list, int row) {
    LVITEMW item{};
    // The message changes only the state bits named in the mask; the row travels in WPARAM, not in
    // the structure.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    RemoteBuffer remote(list, sizeof item);
    if (!remote.write(0, &item, sizeof item)) return false;
    return ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.address())) != 0;
}

RECT ListViewRowBounds(HWND list, int row) {
    RemoteBuffer buffer(list, sizeof(RECT));
    // On the way in, `left` holds the code for the rectangle wanted; the list view then overwrites
    // all four fields.
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    buffer.write(0, &bounds, sizeof bounds);
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.address()));
    buffer.read(0, &bounds, sizeof bounds);
    return bounds;
}

}  // namespace uitest
