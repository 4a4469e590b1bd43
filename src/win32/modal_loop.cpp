/*
 * CentreOver places a window before RunModal shows it and pumps messages until it is destroyed.
 */
#include "win32/modal_loop.h"

namespace win32 {

void CentreOver(HWND window, HWND owner) {
    RECT area;
    if (!owner || !::IsWindowVisible(owner) || !::GetWindowRect(owner, &area))
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own;
    ::GetWindowRect(window, &own);
    // With an owner from 100 to 900 and a width of 372, left is 100 + (800 - 372) / 2 = 314. A
    // window wider than the owner sticks out on both sides.
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    ::SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunModal(HWND window, HWND owner) {
    // An owner that was disabled already (by an outer modal window) stays so afterwards.
    const bool disable_owner = owner && ::IsWindowEnabled(owner);
    if (disable_owner) ::EnableWindow(owner, FALSE);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::SetForegroundWindow(window);

    MSG message;
    // A dispatched message may destroy the window, so this is checked before GetMessageW blocks
    // again.
    while (::IsWindow(window)) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0) break;
        // Tab, Enter and Escape work as in a dialogue.
        if (::IsWindow(window) && ::IsDialogMessageW(window, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    // Enabling comes first, since a disabled owner should not be given the focus.
    if (disable_owner) {
        ::EnableWindow(owner, TRUE);
        ::SetForegroundWindow(owner);
        ::SetActiveWindow(owner);
    }
}

}  // namespace win32
