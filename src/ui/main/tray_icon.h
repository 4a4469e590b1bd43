// TrayIcon: a window's icon in the notification area, with a tip and a callback message
// whose lParam carries the mouse message. The icon stays until remove() or the object's
// end. When the shell starts again (after a crash of the taskbar) it has forgotten every
// icon and says so with the "TaskbarCreated" message; the window hands its messages to
// onWindowMessage, which puts the icon back. A shell that is not running yet makes add()
// fail quietly; its start message brings the icon then.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string_view>

namespace ui {

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon() { remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // `id` tells the window's icons apart; `tip` is code page 936, cut to what the shell keeps.
    void add(HWND window, UINT id, HICON icon, std::string_view tip, UINT callback_message);
    void remove();

    // True when the message was the shell's start and the icon was put back.
    bool onWindowMessage(UINT message);

private:
    UINT taskbar_created_;
    NOTIFYICONDATAW data_{};
    bool wanted_ = false;
};

}  // namespace ui
