// The desktop side of the main window driven from outside: the tray icon and its menu,
// showing, hiding and keeping on top, quitting, the menus' help items, the status bar,
// the help document, the maker's site and the About window. What the program asks the
// shell to open is caught by command_recorder through the shell's own associations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "desktop_driver.h"
#include "program_icon.h"
#include "ui/about/about_controls.h"
#include "ui/main/main_controls.h"
#include "ui_driver.h"
#include "win32/program_font.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;
namespace about = ui::about_controls;

std::wstring TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return Wide(std::string(info->test_suite_name()) + "." + info->name());
}

// The host of the maker's address as a reader would pick it out.
std::wstring SiteHost() {
    std::string host = build_settings::kMakerSiteAddress;
    if (const auto scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
    return Wide(host.substr(0, host.find('/')));
}

std::wstring HelpMissingText() {
    return Wide("帮助文件不存在，重新安装将会修复此问题！\r\n如果安装后还不行，请到官方网站（") + SiteHost() +
           Wide("）下载完成版安装程序。");
}

// The width of a text in the program's font at the tests' DPI.
int ProgramTextWidth(const std::wstring& text) {
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ previous = ::SelectObject(screen, win32::ProgramFont(96));
    SIZE size{};
    ::GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    return size.cx;
}

bool IsTopmost(HWND window) { return (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The title bar shows the program's small icon: the icon's marked cell, in its own
// colour, lies at the caption's left end. (Wine answers no other process about a
// window's icons, neither WM_GETICON nor its class's; without them it shows its own.)
bool CaptionShowsTheProgramsIcon(HWND window) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    POINT client{0, 0};
    ::ClientToScreen(window, &client);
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

class Desktop : public ::testing::Test {
protected:
    void start() {
        program = std::make_unique<Program>(run);
        window = program->waitForMainWindow();
        ASSERT_NE(window, nullptr);
        ::SetForegroundWindow(window);
    }

    void startWithCard() {
        ASSERT_EQ(run.runCardsTool({L"add", L"--create-type", L"--type", L"QQ", L"--account", L"sample", L"--serial",
                                    L"1234-5678", L"--grid", L"11-12;21-22"}),
                  0);
        start();
    }

    HWND control(const ids::ControlName& name) const { return Control(window, name.id); }

    // Keys go to the program's focused control, as when its window is the active one.
    void press(const std::vector<WORD>& keys) {
        ::SetForegroundWindow(window);
        WaitUntil([&] { return ::GetForegroundWindow() == window; });
        PressKeys(keys);
    }

    // Right-clicks the tray icon; the menu once it shows and stays.
    HWND openTrayMenu() {
        // Under Wine a menu opened while the activation left by a just-closed window is
        // still being settled may be cancelled at once; the click is repeated then.
        for (int attempt = 0; attempt < 3; ++attempt) {
            PostTrayEvent(window, ids::kTrayMessage, WM_RBUTTONUP);
            HWND menu = WaitForPopupMenu(*program, 10s);
            if (menu && !WaitUntil([&] { return !::IsWindowVisible(menu); }, 300ms)) return menu;
        }
        return nullptr;
    }

    // Pops the tray menu up and walks it with the keyboard: each key in turn.
    void chooseFromTrayMenu(const std::vector<WORD>& keys) {
        HWND menu = openTrayMenu();
        ASSERT_NE(menu, nullptr);
        for (WORD key : keys) {
            ASSERT_TRUE(::IsWindowVisible(menu));  // keys for the menu must not reach the window
            PressKeys({key});
        }
        ASSERT_TRUE(WaitForNoPopupMenu(*program));
    }

    // The tray menu's check mark of "窗口置顶", looked at in the shown menu.
    bool trayMenuShowsCheckMark() {
        HWND menu = openTrayMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu) return false;
        // Until it is painted, the screen shows what lay beneath.
        WaitUntil([&] { return ScreenColour(menu, {2, 2}) == ::GetSysColor(COLOR_MENU); }, 5s);
        const bool checked = PopupMenuShowsACheckMark(menu);
        PressKeys({VK_ESCAPE});
        EXPECT_TRUE(WaitForNoPopupMenu(*program));
        return checked;
    }

    MessageBoxInfo expectBox(const std::wstring& text) {
        auto box = program->waitForMessageBox();
        EXPECT_TRUE(box);
        if (!box) return {};
        EXPECT_EQ(box->text, text);
        EXPECT_EQ(box->title, Wide("信息："));
        EXPECT_EQ(box->icon, MessageBoxInfo::Icon::None);
        return *box;
    }

    void answer(const MessageBoxInfo& box) {
        AnswerMessageBox(box, IDOK);
        WaitUntil([&] { return !::IsWindow(box.window); });
    }

    HWND waitForWindowOfClass(const std::wstring& class_name) {
        HWND found = nullptr;
        WaitUntil([&] {
            for (HWND shown : program->visibleWindows())
                if (ClassName(shown) == class_name) found = shown;
            return found != nullptr;
        });
        return found;
    }

    RunDirectory run{TestName()};
    std::unique_ptr<Program> program;
    HWND window = nullptr;
};

TEST_F(Desktop, TrayClicksAndCtrlF12HideAndShowTheWindow) {
    start();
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
    start();
    ASSERT_TRUE(WaitUntil([&] { return TrayIconShown(window, ids::kTrayIconId); }));
    ForgetTrayIcon(window, ids::kTrayIconId);
    ASSERT_FALSE(TrayIconShown(window, ids::kTrayIconId));
    ::SendMessageW(window, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(TrayIconShown(window, ids::kTrayIconId));

    // The close box ends the program as 退出软件 does.
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->waitForExit(), 0u);
}

TEST_F(Desktop, TheWindowShowsTheProgramsOwnIcon) {
    start();
    EXPECT_TRUE(WaitUntil([&] { return CaptionShowsTheProgramsIcon(window); }));
}

TEST_F(Desktop, TheCoordinateHintLinkExplainsTheCoordinateFormat) {
    startWithCard();
    SelectListViewRow(control(ids::超级列表框1), 0);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(control(ids::超级链接框3)); }));
    ClickLink(control(ids::超级链接框3));
    answer(expectBox(Wide("不管你的密保卡是什么样子的，在这里坐标格式必须为：\r\n（格式：字母+数字）（例如：A1、B2、C3 "
                          "这三个都是正确格式。）\r\n因为本软件提供横向字母、纵向字母的选择。所以能够根据你的设置，"
                          "作出相应的判断，并取出您的结果。")));
}

// The tray menu: 显示/隐藏, 窗口置顶, —, 使用帮助 ▸, —, 关闭菜单, —, 退出软件.
TEST_F(Desktop, TheTrayMenuKeepsTheWindowOnTopWithACheckMarkAndCanCloseDoingNothing) {
    start();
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

// Pressed by message: the main window, raised by the tray icon, may lie over the button.
void CloseAbout(HWND about_window) { ::PostMessageW(Control(about_window, about::按钮1.id), BM_CLICK, 0, 0); }

// The tray menu reaches the window while a modal window disables it: it opens no window
// over that one until it has closed.
TEST_F(Desktop, TheTrayMenuOpensNoWindowOverAModalOne) {
    start();
    press({VK_F2});
    HWND about_window = waitForWindowOfClass(about::kWindowClass);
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
    about_window = waitForWindowOfClass(about::kWindowClass);
    ASSERT_NE(about_window, nullptr);
    CloseAbout(about_window);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(about_window); }));
}

TEST_F(Desktop, QuittingFromTheTrayMenuEndsTheProgramWithCodeZero) {
    start();
    chooseFromTrayMenu({VK_UP, VK_RETURN});  // the last item, 退出软件
    EXPECT_EQ(program->waitForExit(), 0u);
}

TEST_F(Desktop, EveryMenuItemReachesItsAction) {
    startWithCard();
    ShellOpenRecorder recorder(run.file(L"shell-open.log"));
    std::size_t sites_opened = 0;

    const auto help_missing = [&] { answer(expectBox(HelpMissingText())); };
    const auto site_opened = [&] {
        ASSERT_TRUE(recorder.waitForRequests(++sites_opened));
        EXPECT_EQ(recorder.requests().back().arguments, std::vector<std::wstring>{Wide(build_settings::kMakerSiteAddress)});
    };
    const auto about_shown = [&] {
        HWND about_window = waitForWindowOfClass(about::kWindowClass);
        ASSERT_NE(about_window, nullptr);
        Click(Control(about_window, about::按钮1.id));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(about_window); }));
    };
    // The window of the class shows; it is closed again.
    const auto shown = [&](const wchar_t* class_name) {
        return [&, class_name] {
            HWND shown_window = waitForWindowOfClass(class_name);
            ASSERT_NE(shown_window, nullptr);
            ::PostMessageW(shown_window, WM_CLOSE, 0, 0);
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(shown_window); }));
        };
    };
    const auto editor_shown = shown(L"TessaroCardEditor");
    const auto database_tool_shown = shown(L"TessaroDatabaseTool");
    const auto password_asked = shown(L"TessaroInputBox");
    const auto delete_asked = [&] {
        auto box = program->waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, Wide("是否删除密保卡：[QQ]-[sample]？"));
        AnswerMessageBox(*box, IDNO);
        WaitUntil([&] { return !::IsWindow(box->window); });
    };
    const auto selection_cleared = [&] {
        ASSERT_TRUE(WaitUntil([&] { return ListViewSelectedRow(control(ids::超级列表框1)) == -1; }));
    };
    // Selected by message: clicks in a row would make double clicks, which edit.
    const auto select_card = [&] {
        SelectListViewRow(control(ids::超级列表框1), 0);
        ASSERT_TRUE(WaitUntil([&] { return ListViewSelectedRow(control(ids::超级列表框1)) == 0; }));
    };
    const auto none = [] {};

    const struct Route {
        const char* item;
        std::function<void()> before;
        std::vector<std::vector<WORD>> keys;  // pressed in turn
        bool tray;                            // the keys walk the tray menu
        std::function<void()> outcome;
    } routes[] = {
        {"读取全部密保卡(&D)", select_card, {{VK_MENU, 'M'}, {'D'}}, false, selection_cleared},
        {"添加密保卡(&T)", none, {{VK_MENU, 'M'}, {'T'}}, false, editor_shown},
        {"编辑密保卡(&F)", select_card, {{VK_MENU, 'M'}, {'F'}}, false, editor_shown},
        {"删除密保卡(&S)", select_card, {{VK_MENU, 'M'}, {'S'}}, false, delete_asked},
        {"数据库工具", none, {{VK_MENU, 'G'}, {VK_RETURN}}, false, database_tool_shown},
        {"数据库工具 F5", none, {{VK_F5}}, false, database_tool_shown},
        {"登陆密码", none, {{VK_MENU, 'A'}, {VK_RETURN}}, false, password_asked},
        {"登陆密码 F4", none, {{VK_F4}}, false, password_asked},
        {"使用说明", none, {{VK_MENU, 'B'}, {VK_RETURN}}, false, help_missing},
        {"使用说明 F1", none, {{VK_F1}}, false, help_missing},
        {"官方网站(&W)", none, {{VK_MENU, 'B'}, {'W'}}, false, site_opened},
        {"官方网站 F3", none, {{VK_F3}}, false, site_opened},
        {"关于软件(&Z)", none, {{VK_MENU, 'B'}, {'Z'}}, false, about_shown},
        {"关于软件 F2", none, {{VK_F2}}, false, about_shown},
        {"托盘 使用帮助 使用说明", none, {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RIGHT}, {VK_RETURN}}, true, help_missing},
        {"托盘 使用帮助 官方网站", none, {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RIGHT}, {VK_DOWN}, {VK_RETURN}}, true,
         site_opened},
        {"托盘 使用帮助 关于软件", none,
         {{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RIGHT}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, true, about_shown},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.item);
        route.before();
        if (route.tray) {
            std::vector<WORD> keys;
            for (const auto& group : route.keys) keys.push_back(group.front());
            chooseFromTrayMenu(keys);
        } else {
            ::SetForegroundWindow(window);
            WaitUntil([&] { return ::GetForegroundWindow() == window; });
            for (const auto& group : route.keys) PressKeys(group);
        }
        route.outcome();
        ASSERT_TRUE(program->running());
        // The window takes input again once a modal window's loop has given it back.
        ASSERT_TRUE(WaitUntil([&] { return IsEnabled(window); }));
    }
}

TEST_F(Desktop, TheStatusBarShowsTheSiteAContactTextAndATickingClock) {
    start();
    HWND status_bar = control(ids::状态条1);
    EXPECT_EQ(StatusBarRightEdges(status_bar), (std::vector<int>{160, 265, -1}));
    RECT bar = ClientBounds(status_bar), client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.right, client.right);

    std::vector<std::wstring> parts = StatusBarTexts(status_bar);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], Wide("官方网站：") + SiteHost());
    // The whole site text shows in its part: within the part's sunken edge on either side
    // and the indent before the text.
    constexpr int kEdgesAndIndent = 1 + 3 + 1;
    EXPECT_LE(ProgramTextWidth(parts[0]) + kEdgesAndIndent, StatusBarRightEdges(status_bar).front())
        << Utf8FromWide(parts[0]);
    EXPECT_FALSE(parts[1].empty());
    // Today's date, perhaps a time, then the weekday of today.
    SYSTEMTIME today;
    ::GetLocalTime(&today);
    const std::wstring date = std::to_wstring(today.wYear) + Wide("年") + std::to_wstring(today.wMonth) + Wide("月") +
                              std::to_wstring(today.wDay) + Wide("日");
    const std::wstring weekdays[] = {Wide(" 周日"), Wide(" 周一"), Wide(" 周二"), Wide(" 周三"),
                                     Wide(" 周四"), Wide(" 周五"), Wide(" 周六")};
    const std::wstring& weekday = weekdays[today.wDayOfWeek];
    EXPECT_EQ(parts[2].rfind(date, 0), 0u) << parts[2];
    ASSERT_GE(parts[2].size(), weekday.size());
    EXPECT_EQ(parts[2].substr(parts[2].size() - weekday.size()), weekday) << parts[2];

    // It goes on, while the other parts stay.
    const std::wstring first = parts[2];
    ASSERT_TRUE(WaitUntil([&] { return StatusBarTexts(status_bar)[2] != first; }));
    parts = StatusBarTexts(status_bar);
    EXPECT_EQ(parts[0], Wide("官方网站：") + SiteHost());
}

TEST_F(Desktop, HelpOpensThroughTheShellInANormalWindowOrNamesTheSiteWhenMissing) {
    start();
    ShellOpenRecorder recorder(run.file(L"shell-open.log"));
    press({VK_F1});
    answer(expectBox(HelpMissingText()));
    EXPECT_TRUE(recorder.requests().empty());

    run.writeFile(L"help.mht", "MIME-Version: 1.0\r\n\r\n");
    press({VK_F1});
    ASSERT_TRUE(recorder.waitForRequests(1));
    const auto request = recorder.requests().front();
    EXPECT_EQ(request.show, SW_SHOWNORMAL);
    ASSERT_EQ(request.arguments.size(), 1u);
    EXPECT_EQ(::CompareStringOrdinal(request.arguments[0].c_str(), -1, run.file(L"help.mht").c_str(), -1, TRUE),
              CSTR_EQUAL)
        << Utf8FromWide(request.arguments[0]);
    EXPECT_FALSE(program->waitForMessageBox(1s));
}

TEST_F(Desktop, TheAboutWindowHasItsControlsInPlaceAndItsLinkOpensTheSite) {
    start();
    ShellOpenRecorder recorder(run.file(L"shell-open.log"));
    press({VK_F2});
    HWND about_window = waitForWindowOfClass(about::kWindowClass);
    ASSERT_NE(about_window, nullptr);
    EXPECT_EQ(WindowText(about_window), Wide("关于软件"));
    RECT outer{};
    ::GetWindowRect(about_window, &outer);
    EXPECT_EQ(outer.right - outer.left, 338);
    EXPECT_EQ(outer.bottom - outer.top, 353);
    EXPECT_FALSE(IsEnabled(window));  // modal
    EXPECT_TRUE(WaitUntil([&] { return CaptionShowsTheProgramsIcon(about_window); }));

    const struct {
        int id;
        RECT place;  // left, top, right, bottom
    } places[] = {
        {about::图片框1.id, {0, 0, 336, 88}},        {about::标签3.id, {24, 144, 312, 208}},
        {about::超级链接框2.id, {24, 248, 312, 264}}, {about::外形框1.id, {12, 272, 320, 280}},
        {about::按钮1.id, {232, 282, 312, 313}},
    };
    for (const auto& p : places) {
        const RECT at = ClientBounds(Control(about_window, p.id));
        EXPECT_EQ(at.left, p.place.left) << p.id;
        EXPECT_EQ(at.top, p.place.top) << p.id;
        // An etched line is as thick as the system draws it.
        if (p.id == about::外形框1.id) {
            EXPECT_GE(at.right, p.place.right);
            continue;
        }
        EXPECT_EQ(at.right, p.place.right) << p.id;
        EXPECT_EQ(at.bottom, p.place.bottom) << p.id;
    }
    // The credit lines lie between the banner and the separator.
    for (int id : {about::标签1.id, about::标签2.id, about::标签4.id, about::超级链接框1.id}) {
        const RECT at = ClientBounds(Control(about_window, id));
        EXPECT_GE(at.top, 88) << id;
        EXPECT_LE(at.bottom, 272) << id;
        EXPECT_FALSE(WindowText(Control(about_window, id)).empty()) << id;
    }
    EXPECT_EQ(WindowText(Control(about_window, about::标签3.id)),
              Wide("\r\n一款记录各种帐号密保卡的软件。\r\n可以安全保存、快速查询坐标值。\r\n更多实用的功能，将会陆续开发。"));
    EXPECT_NE(WindowText(Control(about_window, about::超级链接框2.id)).find(Wide(build_settings::kMakerSiteAddress)),
              std::wstring::npos);
    EXPECT_EQ(WindowText(Control(about_window, about::按钮1.id)), Wide("取 消"));
    // The banner: the small card's letter row, in its own light blue.
    ASSERT_TRUE(WaitUntil([&] { return ScreenColour(about_window, {251, 12}) == RGB(0xCC, 0xE0, 0xFF); }));

    ClickLink(Control(about_window, about::超级链接框2.id));
    ASSERT_TRUE(recorder.waitForRequests(1));
    EXPECT_EQ(recorder.requests().front().arguments, std::vector<std::wstring>{Wide(build_settings::kMakerSiteAddress)});
    EXPECT_EQ(recorder.requests().front().show, SW_SHOWNORMAL);

    Click(Control(about_window, about::按钮1.id));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(about_window); }));
    EXPECT_TRUE(WaitUntil([&] { return IsEnabled(window); }));
}

}  // namespace
}  // namespace uitest
