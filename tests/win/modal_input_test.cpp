// The modal loop and the input box against real Win32 windows, driven from inside
// their own message loops.
#include <windows.h>

#include <gtest/gtest.h>

#include "thread_script.h"
#include "win32/input_box.h"
#include "win32/modal_loop.h"
#include "win32/wide_text.h"
#include "win32/window.h"

namespace {

using wintest::ThreadScript;
using wintest::ThreadWindows;

struct PlainWindow : win32::Window {};

// Gives null while no visible box exists on this thread. A script step then returns false and is
// tried again on the next tick.
HWND InputBoxShown() {
    auto boxes = ThreadWindows(L"TessaroInputBox");
    return boxes.empty() ? nullptr : boxes.front();
}

// The input box's entry is its only edit control.
HWND EntryOf(HWND box) { return ::FindWindowExW(box, nullptr, L"Edit", nullptr); }

// InputBox does not return until the box is answered, so the answer comes from a script step that
// a timer runs inside the box's own message loop. The step reads the box first, answers it last,
// and the checks follow once the call has returned.
TEST(InputBox, GivesTheTextOnOkAndNothingOnCancelEscapeOrTheCloseBox) {
    const struct {
        const char* how;
        // Each answer is posted, not sent, so the step can return before the box begins to close.
        std::function<void(HWND box)> answer;
        // No value means the box was dismissed, which stays distinct from an empty text confirmed
        // with OK.
        std::optional<std::string> expected;
    } cases[] = {
        {"OK", [](HWND box) { wintest::Click(::GetDlgItem(box, IDOK)); }, "网游 密保"},
        {"Enter", [](HWND box) { ::PostMessageW(EntryOf(box), WM_KEYDOWN, VK_RETURN, 0); }, "网游 密保"},
        {"Cancel", [](HWND box) { wintest::Click(::GetDlgItem(box, IDCANCEL)); }, std::nullopt},
        {"Escape", [](HWND box) { ::PostMessageW(EntryOf(box), WM_KEYDOWN, VK_ESCAPE, 0); }, std::nullopt},
        {"close box", [](HWND box) { ::PostMessageW(box, WM_CLOSE, 0, 0); }, std::nullopt},
    };
    for (const auto& c : cases) {
        std::wstring title, prompt, entry_at_start;
        bool entry_focused = false;
        // The script has to exist before InputBox is called, as nothing after that call runs while
        // the box is open.
        ThreadScript script({[&] {
            HWND box = InputBoxShown();
            if (!box) return false;
            title = wintest::TextOf(box);
            prompt = wintest::TextOf(::FindWindowExW(box, nullptr, L"Static", nullptr));
            entry_at_start = wintest::TextOf(EntryOf(box));
            // GetFocus only sees the calling thread's focus; it works here because the step runs
            // on the thread that owns the box.
            entry_focused = ::GetFocus() == EntryOf(box);
            ::SetWindowTextW(EntryOf(box), win32::WideFromGbk("网游 密保").c_str());
            c.answer(box);
            return true;
        }});
        const auto answer = win32::InputBox("请输入\r\n第二行", "新建类型");
        // False if InputBox returned without the step ever having found and answered a box.
        EXPECT_TRUE(script.finished()) << c.how;
        EXPECT_EQ(answer, c.expected) << c.how;
        EXPECT_EQ(title, win32::WideFromGbk("新建类型"));
        EXPECT_EQ(prompt, win32::WideFromGbk("请输入\r\n第二行"));
        EXPECT_EQ(entry_at_start, L"");
        EXPECT_TRUE(entry_focused) << c.how;
        EXPECT_FALSE(InputBoxShown());
    }
}

TEST(InputBox, MasksThePasswordEntryOnly) {
    for (auto mode : {win32::InputMode::Plain, win32::InputMode::Password}) {
        LONG style = 0;
        ThreadScript script({[&] {
            HWND box = InputBoxShown();
            if (!box) return false;
            // The style is taken while the box is still open; once InputBox has returned there is
            // no entry left to ask.
            style = ::GetWindowLongW(EntryOf(box), GWL_STYLE);
            ::PostMessageW(box, WM_CLOSE, 0, 0);
            return true;
        }});
        (void)win32::InputBox("密码", "登录", mode);
        EXPECT_EQ((style & ES_PASSWORD) != 0, mode == win32::InputMode::Password);
    }
}

class ModalLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.create({L"ModalLoopOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 300, 200}));
        ::ShowWindow(owner.hwnd(), SW_SHOW);
        // Created without WS_VISIBLE and never shown by the fixture, so a test that finds it
        // visible knows that RunModal showed it.
        ASSERT_TRUE(modal.create({L"ModalLoopWindow", "modal", WS_POPUP | WS_CAPTION, 0, 200, 100, owner.hwnd()}));
    }
    PlainWindow owner;
    PlainWindow modal;
};

TEST_F(ModalLoop, DisablesTheOwnerUntilTheWindowIsDestroyedThenActivatesIt) {
    // Both flags start at the value that fails the checks, so a script that never ran cannot pass
    // unnoticed.
    bool owner_enabled_meanwhile = true;
    bool shown = false;
    ThreadScript script({[&] {
        owner_enabled_meanwhile = ::IsWindowEnabled(owner.hwnd());
        shown = ::IsWindowVisible(modal.hwnd());
        ::DestroyWindow(modal.hwnd());
        return true;
    }});
    win32::RunModal(modal.hwnd(), owner.hwnd());
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(owner_enabled_meanwhile);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(::IsWindowEnabled(owner.hwnd()));
    EXPECT_EQ(::GetActiveWindow(), owner.hwnd());
}

// Two rules in one run: RunModal restores the owner's earlier state instead of always enabling it,
// and a WM_QUIT that ends its loop is put back for the loop outside.
TEST_F(ModalLoop, AnOwnerDisabledBeforeStaysDisabledAndAQuitIsLeftForTheOuterLoop) {
    ::EnableWindow(owner.hwnd(), FALSE);
    // The step leaves the window alone, so the quit message is the only thing that can end the
    // modal loop.
    ThreadScript script({[&] {
        ::PostQuitMessage(7);
        return true;
    }});
    win32::RunModal(modal.hwnd(), owner.hwnd());  // returns although the window still exists
    EXPECT_TRUE(::IsWindow(modal.hwnd()));
    EXPECT_FALSE(::IsWindowEnabled(owner.hwnd()));
    MSG message;
    // Finding the message with its exit code 7 shows that it was passed on. PM_REMOVE also takes
    // it out of the queue, where it would end the message loops of later tests on this thread.
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
