#include "lookup/foreground_input_target.h"

#include <windows.h>

namespace lookup {
namespace {

// Shares the input state of the calling thread with another thread's while it lives.
class AttachedInput {
public:
    AttachedInput(DWORD own_thread, DWORD other_thread)
        : own_thread_(own_thread),
          other_thread_(other_thread),
          attached_(::AttachThreadInput(own_thread, other_thread, TRUE) != FALSE) {}
    ~AttachedInput() {
        if (attached_) ::AttachThreadInput(own_thread_, other_thread_, FALSE);
    }
    AttachedInput(const AttachedInput&) = delete;
    AttachedInput& operator=(const AttachedInput&) = delete;

    bool attached() const { return attached_; }

private:
    DWORD own_thread_;
    DWORD other_thread_;
    bool attached_;
};

}  // namespace

TargetWindow ForegroundInputTarget::foregroundFocus() {
    HWND foreground = ::GetForegroundWindow();
    if (foreground == nullptr) return 0;
    const DWORD foreground_thread = ::GetWindowThreadProcessId(foreground, nullptr);
    const DWORD own_thread = ::GetCurrentThreadId();
    if (foreground_thread == 0) return 0;
    // Our own window in front: its focus is ours already, and a thread cannot attach to itself.
    if (foreground_thread == own_thread) return reinterpret_cast<TargetWindow>(::GetFocus());
    AttachedInput input(own_thread, foreground_thread);
    if (!input.attached()) return 0;
    return reinterpret_cast<TargetWindow>(::GetFocus());
}

void ForegroundInputTarget::postText(TargetWindow window, std::string_view bytes) {
    HWND target = reinterpret_cast<HWND>(window);
    for (const char byte : bytes) {
        if (!::PostMessageA(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(byte)), 0)) return;
    }
}

}  // namespace lookup
