// The auto-typer's Win32 side against the real (Wine) system: finding the focused box of
// a window in front that belongs to another thread, posting characters into it, and the
// pause that keeps messages flowing.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "lookup/foreground_input_target.h"
#include "win32/message_pause.h"
#include "win32/unique_handle.h"
#include "win32/window.h"

namespace {

using namespace std::chrono_literals;

// Private message whose lparam points to a std::function<void()>. FormProcedure calls it on the
// thread that owns the window; the pointer must stay valid until then.
constexpr UINT kRunOnFormThread = WM_APP + 1;

// Polls the condition, pumping this thread's messages, for at most ten seconds.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        // Reached only after the condition has failed, so a condition that holds at once returns
        // true without any waiting.
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Without this pump a form created on the testing thread itself could not handle its
        // messages, and waiting for it would achieve nothing.
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

struct CharMessage {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    // Lets a whole recording be compared with the expected vector in one check.
    bool operator==(const CharMessage&) const = default;
};

// Keyboard messages that reached the first box, as its ANSI procedure saw them.
std::mutex recorded_mutex;
// Filled on the thread that owns the box and read by the test's thread, so both hold
// recorded_mutex for each access.
std::vector<CharMessage> recorded;

// Stands in front of the edit control's own procedure, which CreateForm left in the window's user
// data. It was installed with the A function, so characters arrive here as code page bytes instead
// of UTF-16.
LRESULT CALLBACK RecordingEditProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CHAR || message == WM_KEYDOWN || message == WM_KEYUP) {
        // The lock ends with this block, so it is not held while the control's own procedure runs.
        std::lock_guard lock(recorded_mutex);
        recorded.push_back({message, wparam, lparam});
    }
    auto original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    // What SetWindowLongPtrA returned may be a special handle and not a plain function address, so
    // it has to go through CallWindowProcA.
    return ::CallWindowProcA(original, window, message, wparam, lparam);
}

// The system runs a window procedure on the thread that created the window, even when another
// thread sends the message. That is what lets FormThread::run carry an action across.
LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kRunOnFormThread) {
        (*reinterpret_cast<std::function<void()>*>(lparam))();
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

struct FormWindows {
    HWND form = nullptr;
    HWND first = nullptr;   // records its keyboard messages
    HWND second = nullptr;  // a plain edit box
};

// Windows belong to the thread that creates them, so the caller decides whose form this is: a
// FormThread's or the test's own. The first box gets the recording procedure and the focus; the
// second stays an ordinary wide edit control.
FormWindows CreateForm() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = FormProcedure;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"TypingTargetForm";
    ::RegisterClassW(&window_class);  // fails harmlessly when registered before
    FormWindows windows;
    windows.form = ::CreateWindowExW(0, L"TypingTargetForm", L"form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300,
                                     200, nullptr, nullptr, window_class.hInstance, nullptr);
    windows.first = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24,
                                      windows.form, nullptr, window_class.hInstance, nullptr);
    windows.second = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 50, 200, 24,
                                       windows.form, nullptr, window_class.hInstance, nullptr);
    ::SetWindowLongPtrA(windows.first, GWLP_USERDATA,
                        ::SetWindowLongPtrA(windows.first, GWLP_WNDPROC,
                                            reinterpret_cast<LONG_PTR>(RecordingEditProcedure)));
    ::SetForegroundWindow(windows.form);
    ::SetFocus(windows.first);
    return windows;
}

// The message is sent, so the thread owning the box fills the buffer before the call returns. Up
// to 255 characters fit beside the zero.
std::wstring Text(HWND window) {
    wchar_t text[256] = {};
    ::SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

// Another program's login form, played by a thread of our own with its own input state.
class FormThread {
public:
    // Returns only when the form exists, so windows() and run() can be used at once. The thread id
    // is stored before the promise is fulfilled and is therefore ready for the destructor too.
    FormThread() {
        auto windows = created_.get_future();
        // Started in the body, when all members are initialised; thread_id_ is declared after
        // thread_ and would otherwise be set to 0 while the thread may already be writing it.
        thread_ = std::thread([this] {
            thread_id_ = ::GetCurrentThreadId();
            const FormWindows own = CreateForm();
            created_.set_value(own);
            MSG message;
            // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop. The form is
            // then destroyed on this same thread, as only the owner may do that.
            while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            ::DestroyWindow(own.form);
        });
        windows_ = windows.get();
    }
    // The quit message ends the thread's loop, and the join makes sure that the form is gone and
    // the members are no longer in use before they are destroyed.
    ~FormThread() {
        ::PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }

    const FormWindows& windows() const { return windows_; }
    // SendMessageW waits until the form's thread has run the action, so the address of the local
    // parameter stays valid and the effects are complete on return.
    void run(std::function<void()> action) {
        ::SendMessageW(windows_.form, kRunOnFormThread, 0, reinterpret_cast<LPARAM>(&action));
    }

private:
    std::promise<FormWindows> created_;
    std::thread thread_;
    DWORD thread_id_ = 0;
    FormWindows windows_;
};

class ForegroundInput : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard lock(recorded_mutex);
            recorded.clear();
        }
        // Coming to the front is not immediate across threads, and foregroundFocus depends on it,
        // so no test body starts before the form is there.
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == form.windows().form; }));
    }

    FormThread form;
    lookup::ForegroundInputTarget target;
};

TEST_F(ForegroundInput, FindsTheFocusedBoxOfAnotherThreadAndLetsItsInputGoAgain) {
    EXPECT_EQ(target.foregroundFocus(), reinterpret_cast<lookup::TargetWindow>(form.windows().first));
    EXPECT_EQ(::GetFocus(), nullptr);  // detached: this thread no longer shares the form's focus

    // SetFocus works only for windows attached to the calling thread's message queue, so it has to
    // run on the form's thread.
    form.run([&] { ::SetFocus(form.windows().second); });
    EXPECT_EQ(target.foregroundFocus(), reinterpret_cast<lookup::TargetWindow>(form.windows().second));

    form.run([] { ::SetFocus(nullptr); });
    // Still the form in front, but without a focused box: the answer is 0, not the form itself.
    EXPECT_EQ(target.foregroundFocus(), 0u);
}

TEST_F(ForegroundInput, PostsEachByteAsACharacterWithNothingElse) {
    const auto first = target.foregroundFocus();
    target.postText(first, "13");
    target.postText(first, "\x80");  // a byte above 127 stays itself, not a negative number
    // Posted messages are handled later on the other thread, so the test waits for all three
    // before it compares.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(recorded_mutex);
        return recorded.size() >= 3;
    }));
    std::lock_guard lock(recorded_mutex);
    // The exact comparison also rules out key-down and key-up messages, which would have been
    // recorded. A sign-extended 0x80 would arrive as a huge value and differ as well.
    EXPECT_EQ(recorded, (std::vector<CharMessage>{{WM_CHAR, '1', 0}, {WM_CHAR, '3', 0}, {WM_CHAR, 0x80, 0}}));
}

TEST_F(ForegroundInput, ADoubleByteCharacterArrivesWholeInAnEditBox) {
    if (::GetACP() != 936) GTEST_SKIP() << "needs the Chinese ANSI code page";
    form.run([&] { ::SetFocus(form.windows().second); });
    // In code page 936 the Chinese character takes two bytes, so four bytes are sent and the box
    // must join them into three characters. The second box is used because it has no ANSI
    // procedure in front.
    target.postText(target.foregroundFocus(), "15中");
    EXPECT_TRUE(WaitUntil([&] { return Text(form.windows().second) == L"15\u4E2D"; })) << Text(form.windows().second).size();
}

// The other branch of the search: the window in front belongs to the calling thread, so the focus
// to be found is this thread's own.
TEST(ForegroundInputOwnWindow, OwnWindowInFrontGivesItsOwnFocusedBox) {
    const FormWindows own = CreateForm();
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == own.form; }));
    ::SetFocus(own.second);
    lookup::ForegroundInputTarget target;
    EXPECT_EQ(target.foregroundFocus(), reinterpret_cast<lookup::TargetWindow>(own.second));
    ::DestroyWindow(own.form);
}

TEST(MessagePause, DispatchesMessagesWhileItWaitsAndLeavesTheQuitToTheLoop) {
    const FormWindows own = CreateForm();
    bool ran = false;
    // Only the address is posted, so the function object has to outlive the pause that dispatches
    // the message.
    std::function<void()> action = [&] { ran = true; };
    ::PostMessageW(own.form, kRunOnFormThread, 0, reinterpret_cast<LPARAM>(&action));
    const ULONGLONG start = ::GetTickCount64();
    win32::PauseProcessingMessages(50ms);
    EXPECT_TRUE(ran);
    // The tick count must have moved beyond start + 50; a pause that ended exactly on that tick
    // would fail.
    EXPECT_GT(::GetTickCount64(), start + 50);  // past the end, not merely at it

    ::PostQuitMessage(7);
    // With the quit already queued, the pause has to leave it, exit code 7 included, for the loop
    // that follows.
    win32::PauseProcessingMessages(50ms);
    MSG message;
    // Taking the message out also keeps it from ending the loops of later tests on this thread.
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    ::DestroyWindow(own.form);
}

// A window whose loop a pause interrupts: its accelerator turns F2 into a command.
class ShortcutWindow final : public win32::Window {
public:
    static constexpr int kCommand = 2009;

    bool open() {
        // FVIRTKEY without any modifier flag stands for F2 pressed alone.
        ACCEL shortcut{FVIRTKEY, VK_F2, kCommand};
        accelerators_.reset(::CreateAcceleratorTableW(&shortcut, 1));
        return create({L"PauseShortcutWindow", "pause", WS_OVERLAPPEDWINDOW, 0, 200, 200});
    }
    int commands = 0;

private:
    bool preTranslateMessage(MSG& message) override {
        // When the key matches, the system sends WM_COMMAND to this window and returns nonzero.
        // True tells the caller that the message is used up and needs no dispatching.
        return ::TranslateAcceleratorW(hwnd(), accelerators_.get(), &message) != 0;
    }
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
        // Only the low word holds the command. For an accelerator the high word is 1, so wparam as
        // a whole would be 65536 + 2009 = 67545.
        if (message == WM_COMMAND && LOWORD(wparam) == kCommand) ++commands;
        return Window::handleMessage(message, wparam, lparam);
    }
    win32::AcceleratorTable accelerators_;
};

// The same key press is posted twice, and only the window argument differs. Without it the pause
// never asks preTranslateMessage, so the accelerator table is not consulted.
TEST(MessagePause, RoutedThroughAWindowItsShortcutsWork) {
    ShortcutWindow window;
    ASSERT_TRUE(window.open());
    ::PostMessageW(window.hwnd(), WM_KEYDOWN, VK_F2, 1);
    win32::PauseProcessingMessages(20ms);
    EXPECT_EQ(window.commands, 0);  // dispatched as a plain key

    ::PostMessageW(window.hwnd(), WM_KEYDOWN, VK_F2, 1);
    win32::PauseProcessingMessages(20ms, &window);
    EXPECT_EQ(window.commands, 1);
}

}  // namespace
