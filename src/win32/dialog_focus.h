// DialogFocus: keeps the focused control of a top-level window while another window is
// active and gives it back on return, as dialogues do. The window calls onActivate from
// WM_ACTIVATE and onSetFocus from WM_SETFOCUS.
#pragma once

#include <windows.h>

namespace win32 {

class DialogFocus {
public:
    // `window` is the top-level window; `first` the control focused when it first activates.
    void start(HWND window, HWND first) {
        window_ = window;
        focused_ = first;
    }
    void onActivate(WPARAM wparam) {
        if (LOWORD(wparam) != WA_INACTIVE) return;
        HWND now = ::GetFocus();
        if (now && ::IsChild(window_, now)) focused_ = now;
    }
    // Focuses `control` now, or, while another program is in front, when the window is
    // next activated: moving the focus inside the window must not take the front from
    // the program the user went to.
    void focus(HWND control) {
        HWND front = ::GetForegroundWindow();
        if (front && ::GetWindowThreadProcessId(front, nullptr) != ::GetCurrentThreadId()) {
            focused_ = control;
        } else {
            ::SetFocus(control);
        }
    }
    void onSetFocus() const {
        if (focused_ && ::IsWindow(focused_)) ::SetFocus(focused_);
    }

private:
    HWND window_ = nullptr;
    HWND focused_ = nullptr;
};

}  // namespace win32
