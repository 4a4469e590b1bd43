#include "lookup/foreground_input_target.h"

#include <windows.h>

namespace lookup {

// The input state of the foreground thread, read in one call: attaching to that thread
// and asking GetFocus gives the same window, in five calls, each a trip to the window
// system, and shares our input state with the other program meanwhile.
TargetWindow ForegroundInputTarget::foregroundFocus() {
    GUITHREADINFO foreground{};
    foreground.cbSize = sizeof foreground;
    if (!::GetGUIThreadInfo(0, &foreground)) return 0;
    return reinterpret_cast<TargetWindow>(foreground.hwndFocus);
}

void ForegroundInputTarget::postText(TargetWindow window, std::string_view bytes) {
    HWND target = reinterpret_cast<HWND>(window);
    for (const char byte : bytes) {
        if (!::PostMessageA(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(byte)), 0)) return;
    }
}

}  // namespace lookup
