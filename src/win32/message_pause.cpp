/*
 * The pause alternates between emptying the thread's queue and sleeping until new input or the
 * deadline; a quit message ends it early.
 */
#include "win32/message_pause.h"

#include <windows.h>

#include "win32/window.h"

namespace win32 {

void PauseProcessingMessages(std::chrono::milliseconds duration, Window* route) {
    if (duration.count() <= 0) return;
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(duration.count());
    // Since now <= end here, the unsigned subtraction cannot wrap. With 40 ms left the wait is at
    // most 41 ms, just enough to pass the end.
    for (ULONGLONG now = ::GetTickCount64(); now <= end; now = ::GetTickCount64()) {
        if (!DispatchPendingMessages(route)) return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now + 1), QS_ALLINPUT);
    }
}

bool DispatchPendingMessages(Window* route) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave the quit for the loop that owns it.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (route && route->hwnd()) {
            route->handleQueuedMessage(message);
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return true;
}

}  // namespace win32
