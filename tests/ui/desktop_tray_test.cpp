// The tray icon and its menu driven from outside: showing and hiding the window, keeping
// it on top, the icon after a shell restart, and quitting.
#include <gtest/gtest.h>

#include <vector>

#include "desktop_fixture.h"
#include "ui/about/about_controls.h"
#include "ui/main/main_controls.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;
namespace about = ui::about_controls;

bool IsTopmost(HWND window) { return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST_F(Desktop, TrayClicksAndCtrlF12HideAndShowTheWindow) {
    ASSERT_TRUE(start());
    SendTrayEvent(window, ids::kTrayMessage, WM_LBUTTONUP);
    EXPECT_FALSE(::IsWindowVisible(window));  // and so without a taskbar button
    SendTrayEvent(window, ids::kTrayMessage, WM_LBUTTONUP);
    EXPECT_TRUE(::IsWindowVisible(window));

    // A double click comes between two releases: it ends where it began.
    SendTrayEvent(window, ids::kTrayMessage, WM_LBUTTONUP);
    SendTrayEvent(window, ids::kTrayMessage, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(::IsWindowVisible(window));
    SendTrayEvent(window, ids::kTrayMessage, WM_LBUTTONUP);
    EXPECT_TRUE(::IsWindowVisible(window));

    // The hotkey works whichever program is in front.
    PressKeys({VK_CONTROL, VK_F12});
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(window); }));
    PressKeys({VK_CONTROL, VK_F12});
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(window) != FALSE; }));
}

TEST_F(Desktop, TheTrayIconComesBackAfterAShellRestart) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(WaitUntil([&] { return TrayIconShown(window, ids::kTrayIconId); }));
    ForgetTrayIcon(window, ids::kTrayIconId);
    ASSERT_FALSE(TrayIconShown(window, ids::kTrayIconId));
    ::SendMessageW(window, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(TrayIconShown(window, ids::kTrayIconId));

    // The close box ends the program as 退出软件 does.
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->waitForExit(), 0u);
}

// The tray menu: 显示/隐藏, 窗口置顶, —, 使用帮助 ▸, —, 关闭菜单, —, 退出软件.
TEST_F(Desktop, TheTrayMenuKeepsTheWindowOnTopWithACheckMarkAndCanCloseDoingNothing) {
    ASSERT_TRUE(start());
    EXPECT_FALSE(IsTopmost(window));
    EXPECT_FALSE(trayMenuShowsCheckMark());

    chooseFromTrayMenu({VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return IsTopmost(window); }));
    EXPECT_TRUE(trayMenuShowsCheckMark());

    chooseFromTrayMenu({VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return !IsTopmost(window); }));
    EXPECT_FALSE(trayMenuShowsCheckMark());

    // 关闭菜单: the menu is gone and nothing else happened.
    const std::vector<HWND> before = program->visibleWindows();
    chooseFromTrayMenu({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_FALSE(program->waitForMessageBox(1s));
    EXPECT_EQ(program->visibleWindows(), before);
    EXPECT_FALSE(IsTopmost(window));

    chooseFromTrayMenu({VK_DOWN, VK_RETURN});  // 显示/隐藏
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(window); }));
}

// The tray menu reaches the window while a modal window disables it: it opens no window
// over that one until it has closed.
TEST_F(Desktop, TheTrayMenuOpensNoWindowOverAModalOne) {
    ASSERT_TRUE(start());
    press({VK_F2});
    HWND about_window = program->waitForWindowOfClass(about::kWindowClass);
    ASSERT_NE(about_window, nullptr);
    const auto about_windows = [&] {
        std::size_t count = 0;
        for (HWND shown : program->visibleWindows()) count += ClassName(shown) == about::kWindowClass;
        return count;
    };
    const std::vector<WORD> help_item{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN};  // 使用帮助 ▸ 使用说明
    const std::vector<WORD> about_item{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN};
    for (const auto& keys : {help_item, about_item}) {
        HWND menu = openTrayMenu();
        ASSERT_NE(menu, nullptr);
        for (WORD key : keys) PressKeys({key});
        // A greyed item leaves the menu open, or closes it without a command.
        for (int i = 0; i < 3 && !WaitForNoPopupMenu(*program, 1s); ++i) PressKeys({VK_ESCAPE});
        ASSERT_TRUE(WaitForNoPopupMenu(*program));
    }
    EXPECT_FALSE(program->waitForMessageBox(1s));
    EXPECT_EQ(about_windows(), 1u);
    EXPECT_TRUE(::IsWindow(about_window));

    CloseAbout(about_window);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(about_window); }));
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(window); }));
    chooseFromTrayMenu(about_item);  // with no modal window, the item works again
    about_window = program->waitForWindowOfClass(about::kWindowClass);
    ASSERT_NE(about_window, nullptr);
    CloseAbout(about_window);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(about_window); }));
}

TEST_F(Desktop, QuittingFromTheTrayMenuEndsTheProgramWithCodeZero) {
    ASSERT_TRUE(start());
    chooseFromTrayMenu({VK_UP, VK_RETURN});  // the last item, 退出软件
    EXPECT_EQ(program->waitForExit(), 0u);
}

}  // namespace
}  // namespace uitest
