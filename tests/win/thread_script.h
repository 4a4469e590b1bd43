// ThreadScript: drives this thread's own modal windows from inside their message loops.
// A thread timer runs the current step on every tick; a step returns true when it is done
// (false to be tried again on the next tick, while waiting for a window to appear). Modal
// loops and message boxes dispatch thread timers too, so a script carries on inside them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

class ThreadScript {
public:
    using Step = std::function<bool()>;

    explicit ThreadScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        current() = this;
        timer_ = ::SetTimer(nullptr, 0, 20, &ThreadScript::Tick);
    }
    ~ThreadScript() {
        ::KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    ThreadScript(const ThreadScript&) = delete;
    ThreadScript& operator=(const ThreadScript&) = delete;

    bool finished() const { return next_ == steps_.size(); }

private:
    static ThreadScript*& current() {
        static ThreadScript* script = nullptr;
        return script;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ThreadScript* self = current();
        // A step that shows a modal box would tick again inside it.
        if (!self || self->running_ || self->finished()) return;
        self->running_ = true;
        if (self->steps_[self->next_]()) ++self->next_;
        self->running_ = false;
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

struct FoundWindows {
    std::wstring class_name;
    std::vector<HWND> windows;
};

// The visible top-level windows of this thread with that class ("#32770" for message boxes).
inline std::vector<HWND> ThreadWindows(const std::wstring& class_name) {
    FoundWindows found{class_name, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            auto* search = reinterpret_cast<FoundWindows*>(context);
            wchar_t name[64];
            ::GetClassNameW(window, name, 64);
            if (search->class_name == name && ::IsWindowVisible(window)) search->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

inline std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A message box's text (its static control has the id 0xFFFF).
inline std::wstring MessageBoxText(HWND box) { return TextOf(::GetDlgItem(box, 0xFFFF)); }

inline void Click(HWND button) { ::PostMessageW(button, BM_CLICK, 0, 0); }

}  // namespace wintest
