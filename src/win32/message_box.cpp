#include "win32/message_box.h"

#include <windows.h>

#include "win32/wide_text.h"

namespace win32 {
namespace {

UINT StyleFor(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error: return MB_OK | MB_ICONERROR;
        case MessageIcon::Information: return MB_OK | MB_ICONINFORMATION;
        case MessageIcon::Question: return MB_YESNO | MB_ICONQUESTION;
        case MessageIcon::None: break;
    }
    return MB_OK;
}

MessageResult ResultFor(int button) {
    switch (button) {
        case IDCANCEL: return MessageResult::Cancel;
        case IDABORT: return MessageResult::Abort;
        case IDRETRY: return MessageResult::Retry;
        case IDIGNORE: return MessageResult::Ignore;
        case IDYES: return MessageResult::Yes;
        case IDNO: return MessageResult::No;
        default: return MessageResult::Ok;
    }
}

}  // namespace

MessageResult ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) {
    if (title.empty()) title = kDefaultMessageTitle;
    // A box without an owner leaves the system to pick the next active window, which
    // may be another program's (a tray window, say); the window of ours that was active
    // before the box gets it back.
    HWND active = ::GetActiveWindow();
    const int button = ::MessageBoxW(nullptr, WideFromGbk(text).c_str(), WideFromGbk(title).c_str(),
                                     StyleFor(icon) | MB_TASKMODAL | MB_SETFOREGROUND);
    if (active && ::IsWindow(active) && ::IsWindowVisible(active) && ::GetForegroundWindow() != active)
        ::SetForegroundWindow(active);
    return ResultFor(button);
}

}  // namespace win32
