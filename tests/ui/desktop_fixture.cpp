/*
 * Supplies the texts and checks that tests of the desktop side share, and works the tray menu for
 * them. Both tray helpers of the fixture open the menu through openTrayMenu and, when they
 * succeed, leave none open, so they can be called one after another. They need a started program,
 * because the notification goes to its main window and the menu is sought among its windows.
 */
#include "desktop_fixture.h"

#include "build_settings.h"
#include "program_icon.h"
#include "ui/about/about_controls.h"
#include "ui/main/main_controls.h"

namespace uitest {

namespace ids = ui::main_controls;

std::wstring SiteHost() {
    std::string host = build_settings::kMakerSiteAddress;
    if (const auto scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
    return Wide(host.substr(0, host.find('/')));
}

std::wstring HelpMissingText() {
    return Wide("帮助文件不存在，重新安装将会修复此问题！\r\n如果安装后还不行，请到官方网站（") + SiteHost() +
           Wide("）下载完成版安装程序。");
}

bool CaptionShowsTheProgramsIcon(HWND window) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    // The client area's top edge on the screen. The rows from the window's top down to it hold the
    // frame, the caption and any menu bar.
    POINT client{0, 0};
    ::ClientToScreen(window, &client);
    // Two icon widths and a frame: with an icon of 16 and a frame of 4, the first 36 columns are
    // searched.
    const int width = 2 * ::GetSystemMetrics(SM_CXSMICON) + ::GetSystemMetrics(SM_CXFRAME);
    const COLORREF marked = RGB(pictures::kIconMarkedCell.red, pictures::kIconMarkedCell.green,
                                pictures::kIconMarkedCell.blue);
    HDC screen = ::GetDC(nullptr);
    bool found = false;
    for (int y = outer.top; y < client.y && !found; ++y)
        for (int x = outer.left; x < outer.left + width && !found; ++x) found = ::GetPixel(screen, x, y) == marked;
    ::ReleaseDC(nullptr, screen);
    return found;
}

// Posted, so it returns before the window has closed; callers wait for that themselves.
void CloseAbout(HWND about_window) {
    ::PostMessageW(Control(about_window, ui::about_controls::按钮1.id), BM_CLICK, 0, 0);
}

::testing::AssertionResult Desktop::startWithCard() { return start({{.account = "sample", .grid = "11-12;21-22"}}); }

HWND Desktop::openTrayMenu() {
    return OpenPopupMenu(*program, [&] { PostTrayEvent(window, ids::kTrayMessage, WM_RBUTTONUP); });
}

void Desktop::chooseFromTrayMenu(const std::vector<WORD>& keys) {
    HWND menu = openTrayMenu();
    ASSERT_NE(menu, nullptr);
    for (WORD key : keys) {
        ASSERT_TRUE(::IsWindowVisible(menu));  // keys for the menu must not reach the window
        PressKeys({key});
    }
    // The keys must therefore end in something that closes the menu, such as Return on an item.
    ASSERT_TRUE(WaitForNoPopupMenu(*program));
}

bool Desktop::trayMenuShowsCheckMark() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        HWND menu = openTrayMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu) return false;
        // Until it is painted, the screen shows what lay beneath. Under Wine the first menu
        // of a program now and then stays unpainted for good; one not painted within a few
        // seconds is closed and opened again.
        const bool painted = WaitUntil([&] { return PopupMenuPainted(menu); }, 5s);
        // An unpainted menu is not judged, since dark pixels beneath it would pass for a check
        // mark.
        const bool checked = painted && PopupMenuShowsACheckMark(menu);
        // Escape closes the menu without choosing, so looking at the mark does not change it.
        PressKeys({VK_ESCAPE});
        EXPECT_TRUE(WaitForNoPopupMenu(*program));
        if (painted) return checked;
    }
    ADD_FAILURE() << "the tray menu was never painted";
    return false;
}

}  // namespace uitest
