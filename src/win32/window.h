// Window: the base of every top-level window of the program. The object is bound to its
// HWND at WM_NCCREATE and unbound at WM_NCDESTROY, so messages reach the object's
// handleMessage for exactly as long as the window exists. Window classes are Unicode,
// registered once per class name, so texts show correctly under any ANSI code page.
// A window is designed in pixels at 96 DPI and laid out at the DPI of its monitor: its
// client area scales, and when it moves to a monitor of another DPI it takes the size
// for that DPI and tells the subclass (onDpiChanged) to lay its controls out anew.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "win32/dialog_focus.h"
#include "win32/dpi.h"

namespace win32 {

struct WindowSpec {
    const wchar_t* class_name;
    std::string_view caption;  // code page 936
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD ex_style = 0;
    int width = CW_USEDEFAULT;   // outer size in designed pixels (96 DPI)
    int height = CW_USEDEFAULT;
    HWND owner = nullptr;
    HICON icon = nullptr;        // large, for Alt+Tab and the taskbar
    HICON small_icon = nullptr;  // for the title bar
    HMENU menu = nullptr;
};

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The DPI the window is laid out for: that of its monitor.
    int dpi() const { return dpi_; }

    // False when the window could not be created.
    bool create(const WindowSpec& spec);

    void setCaption(std::string_view gbk_text);

    // A chance to take a queued message before the dialog keys and dispatch see it
    // (accelerators); true when it was handled.
    virtual bool preTranslateMessage(MSG& message);

    // Handles a message taken from the thread's queue as the loop that runs this window
    // does: preTranslateMessage, then the dialog keys (Tab, Enter, Escape), then dispatch.
    // Loops that dispatch in the middle of work hand their messages here too, so the
    // window's keys work inside them as well.
    void handleQueuedMessage(MSG& message);

protected:
    // From now on the window gives its focused control back when it is activated again,
    // as dialogues do; `focus` starts on `first`.
    void keepFocusLikeADialog(DialogFocus& focus, HWND first) {
        focus.start(hwnd_, first);
        dialog_focus_ = &focus;
    }

    // A new designed outer size (96 DPI), taken at once at the window's DPI; the window
    // keeps its place.
    void resizeToDesigned(SIZE designed);

    // The window has moved to a monitor of another DPI (dpi() tells it); the subclass lays
    // its controls out for it. The window takes its new size afterwards.
    virtual void onDpiChanged() {}

    // Messages not handled here go to DefWindowProcW.
    virtual LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    SIZE outerSizeAt(int dpi) const;
    void onDpiChangedMessage(int dpi, const RECT& suggested);

    HWND hwnd_ = nullptr;
    int dpi_ = kDesignedDpi;
    SIZE designed_size_{CW_USEDEFAULT, CW_USEDEFAULT};
    DialogFocus* dialog_focus_ = nullptr;
};

}  // namespace win32
