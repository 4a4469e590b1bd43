// Every menu item of the main window and the tray reaches its action; the help document
// opens through the shell or its absence is reported; the coordinate hint link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "desktop_fixture.h"
#include "ui/about/about_controls.h"
#include "ui/main/main_controls.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;
namespace about = ui::about_controls;

TEST_F(Desktop, EveryMenuItemReachesItsAction) {
    ASSERT_TRUE(startWithCard());
    // Made before any route runs, so that no opening of the site reaches a real browser; the
    // associations are restored when the test ends.
    ShellOpenRecorder recorder(run.file(L"shell-open.log"));
    std::size_t sites_opened = 0;

    const auto help_missing = [&] { expectBox(HelpMissingText(), MessageBoxInfo::Icon::None); };
    const auto site_opened = [&] {
        // The log keeps growing, so the awaited total rises with each use: the menu item waits for
        // one request, F3 for two and the tray item for three.
        ASSERT_TRUE(recorder.waitForRequests(++sites_opened));
        // The newest request must hold the address as its only argument.
        EXPECT_EQ(recorder.requests().back().arguments, std::vector<std::wstring>{Wide(build_settings::kMakerSiteAddress)});
    };
    const auto about_shown = [&] {
        HWND about_window = program->waitForWindowOfClass(about::kWindowClass);
        ASSERT_NE(about_window, nullptr);
        Click(Control(about_window, about::按钮1.id));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(about_window); }));
    };
    // The window of the class shows; it is closed again.
    const auto shown = [&](const wchar_t* class_name) {
        // The class name is captured by value because the outer lambda has returned by the time
        // this one runs. The references are to things that live as long as the test.
        return [&, class_name] {
            HWND shown_window = program->waitForWindowOfClass(class_name);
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
        // Answered with No, as the route only has to reach the question.
        AnswerMessageBox(*box, IDNO);
        WaitUntil([&] { return !::IsWindow(box->window); });
    };
    // Means something only after select_card: with no row selected beforehand, -1 would be there
    // before the command ran.
    const auto selection_cleared = [&] {
        ASSERT_TRUE(WaitUntil([&] { return ListViewSelectedRow(control(ids::超级列表框1)) == -1; }));
    };
    // Selected by message: clicks in a row would make double clicks, which edit.
    const auto select_card = [&] {
        SelectListViewRow(control(ids::超级列表框1), 0);
        ASSERT_TRUE(WaitUntil([&] { return ListViewSelectedRow(control(ids::超级列表框1)) == 0; }));
    };
    // Lets the loop call before() for each route without checking for an empty function.
    const auto none = [] {};

    const struct Route {
        const char* item;
        std::function<void()> before;
        // The keys of an inner group are held together: {{VK_MENU, 'M'}, {'D'}} is Alt+M and then
        // D alone.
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
            // Tray groups hold one key each, so front() loses nothing. Three Downs reach 使用帮助, the
            // separators being skipped, and Right enters its submenu at 使用说明; one more Down gives
            // 官方网站, two give 关于软件.
            std::vector<WORD> keys;
            for (const auto& group : route.keys) keys.push_back(group.front());
            chooseFromTrayMenu(keys);
        } else {
            ::SetForegroundWindow(window);
            // Keys go to whichever window is in front, so they wait for the main window to be
            // there.
            WaitUntil([&] { return ::GetForegroundWindow() == window; });
            for (const auto& group : route.keys) PressKeys(group);
        }
        // The outcome also closes what the route opened, which leaves the main window free for the
        // next one.
        route.outcome();
        // A failed assertion inside a helper or lambda leaves only that function, so the loop
        // would go on; this one ends the test if the program is gone.
        ASSERT_TRUE(program->running());
        // The window takes input again once a modal window's loop has given it back.
        ASSERT_TRUE(WaitUntil([&] { return IsEnabled(window); }));
    }
}

TEST_F(Desktop, TheCoordinateHintLinkExplainsTheCoordinateFormat) {
    ASSERT_TRUE(startWithCard());
    SelectListViewRow(control(ids::超级列表框1), 0);
    // The link is clicked only once the selection has enabled it.
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(control(ids::超级链接框3)); }));
    ClickLink(control(ids::超级链接框3));
    expectBox(Wide("不管你的密保卡是什么样子的，在这里坐标格式必须为：\r\n（格式：字母+数字）（例如：A1、B2、C3 "
                   "这三个都是正确格式。）\r\n因为本软件提供横向字母、纵向字母的选择。所以能够根据你的设置，"
                   "作出相应的判断，并取出您的结果。"),
              MessageBoxInfo::Icon::None);
}

TEST_F(Desktop, HelpOpensThroughTheShellInANormalWindowOrNamesTheSiteWhenMissing) {
    ASSERT_TRUE(start());
    ShellOpenRecorder recorder(run.file(L"shell-open.log"));
    press({VK_F1});
    expectBox(HelpMissingText(), MessageBoxInfo::Icon::None);
    // With the document missing, the program must report it without asking the shell at all.
    EXPECT_TRUE(recorder.requests().empty());

    // Written while the program runs, so the second F1 passes only if the document is looked for
    // again at each request.
    run.writeFile(L"help.mht", "MIME-Version: 1.0\r\n\r\n");
    press({VK_F1});
    ASSERT_TRUE(recorder.waitForRequests(1));
    // A copy, because requests() returns a temporary list that is gone after this statement.
    const auto request = recorder.requests().front();
    EXPECT_EQ(request.show, SW_SHOWNORMAL);
    ASSERT_EQ(request.arguments.size(), 1u);
    // Compared without regard to case, as Windows file names are; -1 marks both texts as
    // null-terminated.
    EXPECT_EQ(::CompareStringOrdinal(request.arguments[0].c_str(), -1, run.file(L"help.mht").c_str(), -1, TRUE),
              CSTR_EQUAL)
        << Utf8FromWide(request.arguments[0]);
    // Waits a second to see that the message about the missing document does not appear as well.
    EXPECT_FALSE(program->waitForMessageBox(1s));
}

}  // namespace
}  // namespace uitest
