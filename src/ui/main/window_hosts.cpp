/*
 * Carries the calls of the panels, the clock and the typer over to Win32, holding only references
 * to the window, controls and panel it is given. Controls are looked up by designed name on each
 * call, so one recreated under the same name is still found.
 */
#include "ui/main/window_hosts.h"

#include <algorithm>

#include "ui/main/main_controls.h"
#include "win32/clipboard.h"
#include "win32/message_box.h"
#include "win32/message_pause.h"

namespace ui {

using namespace main_controls;

void MessageBoxDialogs::showError(std::string_view text) { win32::ShowMessage(text, win32::MessageIcon::Error); }

void MessageBoxDialogs::showInformation(std::string_view text) {
    win32::ShowMessage(text, win32::MessageIcon::Information);
}

void MessageBoxDialogs::showPlain(std::string_view text) { win32::ShowMessage(text, win32::MessageIcon::None); }

bool MessageBoxDialogs::askYesNo(std::string_view text) {
    // Any result other than Yes counts as no.
    return win32::ShowMessage(text, win32::MessageIcon::Question) == win32::MessageResult::Yes;
}

void MessageBoxDialogs::copyToClipboard(std::string_view text) { win32::SetClipboardText(owner_.hwnd(), text); }

base::LocalDateTime StatusBarClock::localNow() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // Filled by position, so the order must match the members of LocalDateTime; weekday and
    // milliseconds are dropped.
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// Asked once a second for the whole run; the answer does not matter.
void StatusBarClock::trimWorkingSet() {
    ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void StatusBarClock::showClockText(std::string_view text) {
    win32::SetStatusPartText(controls_[状态条1], kClockPart, text);
}

bool TypingControls::fullInputMode() {
    return ::SendMessageW(controls_[一键输入选择框], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int TypingControls::speedIndex() { return surface_.selectedEntry(输入速度列表框); }

// The menu shortcuts keep working between the values of a full-input run.
void TypingControls::pause(std::chrono::milliseconds duration) { win32::PauseProcessingMessages(duration, &route_); }

void TypingControls::setFullInputMode(bool on) {
    ::SendMessageW(controls_[一键输入选择框], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TypingControls::setSpeedIndex(int index) {
    // Cast before subtracting, so an empty speed table gives -1 instead of wrapping.
    const int last = static_cast<int>(kTypingSpeeds.size()) - 1;
    // With four speeds last is 3: index 7 selects 3, 2 stays 2, and -5 becomes -1.
    surface_.selectEntry(输入速度列表框, index < 0 ? -1 : std::min(index, last));
}

}  // namespace ui
