// The advertisement box, driven from outside: it shows a page served locally, a link to
// another web address opens in the browser while the box returns to its page, and links
// to anything but a web address open nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_recorder.h"
#include "http_test_server.h"
#include "program_session.h"

namespace uitest {
namespace {

using testhttp::HttpTestServer;

constexpr char kPagePath[] = "/REDARID/flash.htm";

struct ChildSearch {
    std::wstring class_name;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM context) {
    auto* search = reinterpret_cast<ChildSearch*>(context);
    if (ClassName(child) == search->class_name && ::IsWindowVisible(child)) search->found.push_back(child);
    return TRUE;
}

// Visible controls of a class anywhere inside the window.
std::vector<HWND> ChildrenOfClass(HWND window, const std::wstring& class_name) {
    ChildSearch search{class_name, {}};
    ::EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The box's hyperlink control showing `text` (code page 936), or null.
HWND AdLink(HWND main, const std::string& text) {
    const std::wstring wanted = Wide(text);
    for (HWND link : ChildrenOfClass(main, L"SysLink")) {
        const std::wstring shown = WindowText(link);
        if (shown == wanted || shown == L"<a>" + wanted + L"</a>") return link;
    }
    return nullptr;
}

bool ShowsText(HWND main, const std::string& text) {
    for (HWND label : ChildrenOfClass(main, L"Static"))
        if (WindowText(label).find(Wide(text)) != std::wstring::npos) return true;
    return false;
}

class AdBox : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listening()); }

    RunDirectory run{TestName()};
    HttpTestServer server;
    const std::string page_address = server.address(kPagePath);
};

TEST_F(AdBox, ALinkElsewhereOpensInTheBrowserAndTheBoxReturnsToItsPage) {
    BrowserRecorder browser(run);
    if (!browser.available()) GTEST_SKIP() << "not under Wine: the browser cannot be replaced";
    server.serve(kPagePath, "<html><head><title>广告</title></head><body>新版上线 <a href=\"http://game.example/news?id=7\">"
                            "点此查看</a></body></html>");
    Program program(run, std::nullopt, page_address);
    const HWND main = program.waitForMainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitUntil([&] { return AdLink(main, "点此查看") != nullptr; }));
    EXPECT_TRUE(ShowsText(main, "新版上线"));
    EXPECT_FALSE(ShowsText(main, "广告"));

    // What the box shows after the click comes from a second request for its page.
    server.serve(kPagePath, "第二版 <a href=\"http://game.example/news?id=7\">点此查看</a>");
    ClickLink(AdLink(main, "点此查看"));
    EXPECT_EQ(browser.waitForCall(), "http://game.example/news?id=7");
    EXPECT_TRUE(server.waitForRequests(2));
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(main, "第二版") && AdLink(main, "点此查看"); }));
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(program.waitForMessageBox(1s));
}

TEST_F(AdBox, LinksToFilesOrPathsOpenNothing) {
    BrowserRecorder browser(run);
    if (!browser.available()) GTEST_SKIP() << "not under Wine: the browser cannot be replaced";
    // A program that would leave a mark if anything started it.
    run.writeFile(L"opened.cmd", "@echo opened> \"" + Utf8FromWide(run.file(L"opened.txt")) + "\"\r\n");
    const std::string program_path = Utf8FromWide(run.file(L"opened.cmd"));
    std::string file_address = "file:///" + program_path;
    for (char& c : file_address)
        if (c == '\\') c = '/';
    server.serve(kPagePath, "<a href=\"" + file_address + "\">文件</a> <a href=\"" + program_path + "\">路径</a> " +
                                "<a href=\"http://game.example/after\">之后</a>");
    Program program(run, std::nullopt, page_address);
    const HWND main = program.waitForMainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitUntil([&] { return AdLink(main, "之后") != nullptr; }));

    ClickLink(AdLink(main, "文件"));
    ClickLink(AdLink(main, "路径"));
    // The clicks are handled in order: once the web link has reached the browser, the
    // two before it have had their turn.
    ClickLink(AdLink(main, "之后"));
    EXPECT_EQ(browser.waitForCall(), "http://game.example/after");
    EXPECT_TRUE(server.waitForRequests(2));  // the page again, after the web link only
    EXPECT_TRUE(WaitUntil([&] { return AdLink(main, "之后") != nullptr; }));
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(run.exists(L"opened.txt"));
    EXPECT_FALSE(program.waitForMessageBox(1s));
}

TEST_F(AdBox, AnUnreachableAdvertisementHostLeavesTheBoxEmpty) {
    Program program(run, std::nullopt, "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + kPagePath);
    const HWND main = program.waitForMainWindow();
    ASSERT_TRUE(main);
    EXPECT_FALSE(program.waitForMessageBox(2s));
    const std::vector<HWND> views = ChildrenOfClass(main, L"TessaroAdView");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(::GetWindow(views[0], GW_CHILD), nullptr);
}

}  // namespace
}  // namespace uitest
