/*
 * Keeps one icon registered with the shell. The data_ filled by add serves again for the removal
 * and for a taskbar restart, so the icon handle must stay valid until then. wanted_ tells whether
 * the icon should exist, whatever the shell answered.
 */
#include "ui/main/tray_icon.h"

#include <algorithm>
#include <string>

#include "win32/wide_text.h"

namespace ui {

TrayIcon::TrayIcon() : taskbar_created_(::RegisterWindowMessageW(L"TaskbarCreated")) {}

void TrayIcon::add(HWND window, UINT id, HICON icon, std::string_view tip, UINT callback_message) {
    remove();
    data_ = {};
    data_.cbSize = sizeof data_;
    data_.hWnd = window;
    data_.uID = id;
    data_.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data_.uCallbackMessage = callback_message;
    data_.hIcon = icon;
    const std::wstring wide = win32::WideFromGbk(tip);
    // Leaves one place for the closing zero, which the cleared data_ already holds.
    const std::size_t kept = std::min(wide.size(), std::size(data_.szTip) - 1);
    std::copy_n(wide.begin(), kept, data_.szTip);
    wanted_ = true;
    ::Shell_NotifyIconW(NIM_ADD, &data_);
}

void TrayIcon::remove() {
    if (!wanted_) return;
    wanted_ = false;
    ::Shell_NotifyIconW(NIM_DELETE, &data_);
}

bool TrayIcon::onWindowMessage(UINT message) {
    if (message != taskbar_created_ || !wanted_) return false;
    ::Shell_NotifyIconW(NIM_ADD, &data_);
    return true;
}

}  // namespace ui
