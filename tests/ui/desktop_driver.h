// Driver helpers for the desktop side of the program: what the shell is asked to open,
// the status bar's parts, the tray icon's notifications and pop-up menus seen from
// outside.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui_driver.h"

namespace uitest {

// Sets one registry text for the life of the guard: afterwards the value is as it was
// (or gone again), and any key the guard had to create is removed with what is in it.
class RegistryTextGuard {
public:
    RegistryTextGuard(HKEY root, std::wstring key, std::wstring name, const std::wstring& text);
    ~RegistryTextGuard();
    RegistryTextGuard(const RegistryTextGuard&) = delete;
    RegistryTextGuard& operator=(const RegistryTextGuard&) = delete;

private:
    HKEY root_;
    std::wstring key_, name_;
    std::wstring created_;  // the outermost key made by the guard; empty when none
    std::optional<DWORD> old_type_;
    std::vector<BYTE> old_data_;
};

// While it lives, the shell's "open" of .mht files and of http and https addresses runs
// command_recorder (built beside the tests), which logs each request to a file.
class ShellOpenRecorder {
public:
    struct Request {
        int show = -1;  // the show command the started program was given
        std::vector<std::wstring> arguments;
    };

    explicit ShellOpenRecorder(std::wstring log_file);

    std::vector<Request> requests() const;
    // Waits until `count` requests have been logged.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = kDefaultTimeout) const;

private:
    std::wstring log_file_;
    std::vector<std::unique_ptr<RegistryTextGuard>> guards_;
};

// The texts and right edges of a status bar of another process.
std::vector<std::wstring> StatusBarTexts(HWND status_bar);
std::vector<int> StatusBarRightEdges(HWND status_bar);

// Whether the shell knows the window's tray icon `id`, asked as its owner would.
bool TrayIconShown(HWND window, UINT id);
// Makes the shell forget the icon, as a restart of the shell does.
void ForgetTrayIcon(HWND window, UINT id);

// What the tray icon would send the window: its callback message with the mouse message.
void SendTrayEvent(HWND window, UINT callback_message, UINT mouse_message);
// The same without waiting; for notifications that open a menu.
void PostTrayEvent(HWND window, UINT callback_message, UINT mouse_message);

// Opens a pop-up menu with `open` (a click, a tray notification) and returns it once it
// shows and stays; nullptr when it never did. Under Wine a menu opened while the
// activation left by a just-closed window is still being settled may be cancelled at
// once; `open` is repeated then.
HWND OpenPopupMenu(const Program& program, const std::function<void()>& open);
// The pop-up menu window the program shows (nullptr on timeout), and its being gone.
HWND WaitForPopupMenu(const Program& program, std::chrono::milliseconds timeout = kDefaultTimeout);
bool WaitForNoPopupMenu(const Program& program, std::chrono::milliseconds timeout = kDefaultTimeout);

// The menu has been painted: the screen shows its own colour inside its top-left corner,
// no longer what lay beneath it.
bool PopupMenuPainted(HWND menu_window);
// True when the strip at the left of a shown pop-up menu, where check marks go, holds
// any ink: the items of the menu's texts begin to the right of it.
bool PopupMenuShowsACheckMark(HWND menu_window);

// The colour of a point of a window's client area as the screen shows it.
COLORREF ScreenColour(HWND window, POINT client_point);
// The colours of an area of a window's client area as the screen shows it, row by row.
std::vector<COLORREF> ScreenColours(HWND window, const RECT& client_area);

}  // namespace uitest
