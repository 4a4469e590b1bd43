// What the main window shows of the program around its cards: its own icon in the
// title bar, the status bar with the maker's site and a ticking clock, and the About window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings.h"
#include "desktop_fixture.h"
#include "ui/about/about_controls.h"
#include "ui/main/main_controls.h"
#include "win32/program_font.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;
namespace about = ui::about_controls;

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

TEST_F(Desktop, TheWindowShowsTheProgramsOwnIcon) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(WaitUntil([&] { return CaptionShowsTheProgramsIcon(window); }));
}

TEST_F(Desktop, TheStatusBarShowsTheSiteAContactTextAndATickingClock) {
    ASSERT_TRUE(start());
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

TEST_F(Desktop, TheAboutWindowHasItsControlsInPlaceAndItsLinkOpensTheSite) {
    ASSERT_TRUE(start());
    ShellOpenRecorder recorder(run.file(L"shell-open.log"));
    press({VK_F2});
    HWND about_window = program->waitForWindowOfClass(about::kWindowClass);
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
