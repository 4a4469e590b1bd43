// The table-driven control builder against real Win32 controls.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "win32/control_builder.h"
#include "win32/control_events.h"
#include "win32/menu_builder.h"
#include "win32/program_font.h"
#include "win32/wide_text.h"
#include "win32/window.h"

namespace {

using win32::ControlKind;
using win32::ControlSpec;

constexpr ControlSpec kTable[] = {
    {"分组框3", ControlKind::GroupBox, "", 315, 56, 157, 360, "密保查询"},
    {"编辑框4", ControlKind::Edit, "分组框3", 47, 147, 60, 20, "", ES_UPPERCASE | ES_CENTER, 104, 3},
    {"外形框1", ControlKind::Panel, "分组框3", 10, 10, 100, 50},
    {"标签5", ControlKind::Label, "外形框1", 5, 6, 80, 20, "当前数据库中无密保卡！"},
    {"按钮2", ControlKind::Button, "", 9, 221, 72, 24, "查询密保", 0, 102},
    {"超级列表框1", ControlKind::ListView, "", 7, 16, 284, 256},
};

struct TestWindow : win32::Window {};

RECT ClientBounds(HWND control) {
    RECT bounds;
    ::GetWindowRect(control, &bounds);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

class ControlBuilder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.create({L"ControlBuilderTest", "test", WS_OVERLAPPEDWINDOW, 0, 600, 500})); }
    TestWindow window;
};

TEST_F(ControlBuilder, PlacesMembersRelativeToTheirContainersOnTheWindowItself) {
    const auto controls = win32::BuildControls(window.hwnd(), kTable, nullptr);
    const RECT edit = ClientBounds(controls["编辑框4"]);
    EXPECT_EQ(edit.left, 315 + 47);
    EXPECT_EQ(edit.top, 56 + 147);
    EXPECT_EQ(edit.right - edit.left, 60);
    const RECT label = ClientBounds(controls["标签5"]);
    EXPECT_EQ(label.left, 315 + 10 + 5);  // two levels deep
    EXPECT_EQ(::GetParent(controls["标签5"]), window.hwnd());
    EXPECT_EQ(::GetDlgCtrlID(controls["按钮2"]), 102);
    EXPECT_EQ(controls.find("不存在"), nullptr);
}

TEST_F(ControlBuilder, AppliesTextsStylesAndLimits) {
    const auto controls = win32::BuildControls(window.hwnd(), kTable, nullptr);
    wchar_t text[64];
    ::GetWindowTextW(controls["标签5"], text, 64);
    EXPECT_EQ(std::wstring(text), win32::WideFromGbk("当前数据库中无密保卡！"));
    HWND edit = controls["编辑框4"];
    EXPECT_TRUE(::GetWindowLongW(edit, GWL_STYLE) & ES_UPPERCASE);
    ::SetWindowTextW(edit, L"");
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"abcd"));
    ::GetWindowTextW(edit, text, 64);
    EXPECT_EQ(std::wstring(text), L"ABC");  // capitals, at most three
    EXPECT_TRUE(ListView_GetExtendedListViewStyle(controls["超级列表框1"]) & LVS_EX_GRIDLINES);
}

TEST_F(ControlBuilder, ContainersShowHideEnableAndDisableTheirMembers) {
    const auto controls = win32::BuildControls(window.hwnd(), kTable, nullptr);
    EXPECT_EQ(controls.membersOf("分组框3").size(), 3u);
    controls.setEnabled("分组框3", false);
    EXPECT_FALSE(::IsWindowEnabled(controls["标签5"]));
    EXPECT_TRUE(::IsWindowEnabled(controls["按钮2"]));
    ::ShowWindow(window.hwnd(), SW_SHOW);
    controls.setVisible("外形框1", false);
    EXPECT_FALSE(::IsWindowVisible(controls["标签5"]));
    EXPECT_TRUE(::IsWindowVisible(controls["编辑框4"]));
}

TEST_F(ControlBuilder, LaterLabelsLieAboveEarlierOnesAndInputsAboveAllLabels) {
    constexpr ControlSpec kOverlapping[] = {
        {"分组框3", ControlKind::GroupBox, "", 10, 10, 200, 200, "密保查询"},
        {"标签2", ControlKind::Label, "分组框3", 3, 16, 138, 150, "密保帐号"},
        {"编辑框4", ControlKind::Edit, "分组框3", 47, 40, 60, 20},
        {"标签3", ControlKind::Label, "分组框3", 6, 40, 40, 60, "一格："},
        {"标签4", ControlKind::Label, "分组框3", 115, 40, 32, 60, "-"},
    };
    const auto controls = win32::BuildControls(window.hwnd(), kOverlapping, nullptr);
    ::ShowWindow(window.hwnd(), SW_SHOW);
    for (const char* name : {"编辑框4", "标签3", "标签4"}) {
        const RECT bounds = ClientBounds(controls[name]);
        const POINT centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        EXPECT_EQ(::ChildWindowFromPointEx(window.hwnd(), centre, CWP_SKIPINVISIBLE), controls[name]) << name;
    }
}

// The drawing order (and so the tab order) from the top: a panel's members above it,
// last member first; then inputs in table order; then labels, then group boxes, a
// later row above an earlier one.
TEST_F(ControlBuilder, TheSiblingOrderLayersInputsLabelsAndGroupBoxes) {
    constexpr ControlSpec kMixed[] = {
        {"G", ControlKind::GroupBox, "", 10, 10, 300, 300, "g"},
        {"L1", ControlKind::Label, "G", 5, 5, 50, 20, "1"},
        {"E", ControlKind::Edit, "G", 60, 5, 50, 20},
        {"L2", ControlKind::Label, "G", 5, 30, 50, 20, "2"},
        {"P", ControlKind::Panel, "G", 5, 60, 200, 100},
        {"PL", ControlKind::Label, "P", 5, 5, 50, 20, "p"},
        {"PB", ControlKind::Button, "P", 60, 5, 50, 20, "b"},
        {"B", ControlKind::Button, "", 10, 320, 50, 20, "B"},
    };
    const auto controls = win32::BuildControls(window.hwnd(), kMixed, nullptr);
    std::vector<std::string> order;
    for (HWND child = ::GetWindow(window.hwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        for (const ControlSpec& spec : kMixed) {
            if (controls[spec.name] == child) order.emplace_back(spec.name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"PB", "PL", "P", "E", "B", "L2", "L1", "G"}));
}

// A table built into the window later takes the font and DPI the window has then, and
// its containers show, hide and move their members as the first table's do.
TEST_F(ControlBuilder, AFurtherTableIsBuiltAtTheWindowsCurrentDpi) {
    constexpr ControlSpec kLater[] = {
        {"鼠标键盘", ControlKind::Panel, "", 20, 30, 158, 104},
        {"键1", ControlKind::Button, "鼠标键盘", 4, 19, 16, 16, "1"},
    };
    auto controls = win32::BuildControls(window.hwnd(), kTable, win32::ProgramFont(96), 96);
    controls.rescale(192, win32::ProgramFont(192));
    controls.add(kLater);
    ::ShowWindow(window.hwnd(), SW_SHOW);

    const RECT key = ClientBounds(controls["键1"]);
    EXPECT_EQ(key.left, (20 + 4) * 2);
    EXPECT_EQ(key.bottom - key.top, 16 * 2);
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(controls["键1"], WM_GETFONT, 0, 0)), win32::ProgramFont(192));
    controls.moveTo("鼠标键盘", 300, 50);
    EXPECT_EQ(ClientBounds(controls["键1"]).left, (300 + 4) * 2);
    controls.setVisible("鼠标键盘", false);
    EXPECT_FALSE(::IsWindowVisible(controls["键1"]));
    EXPECT_TRUE(::IsWindowVisible(controls["按钮2"]));
}

TEST_F(ControlBuilder, APanelLiesBeneathItsMembersAndAGroupBoxLetsTheWindowPaintBeneathIt) {
    constexpr ControlSpec kFramed[] = {
        {"分组框1", ControlKind::GroupBox, "", 8, 8, 256, 128, "数据库信息"},
        {"外形框1", ControlKind::Panel, "分组框1", 7, 45, 241, 27, "", SS_SUNKEN},
        {"压缩后大小", ControlKind::Label, "外形框1", 4, 5, 229, 16, "压缩后大小：检测中..."},
    };
    ::SetWindowLongPtrW(window.hwnd(), GWL_STYLE, ::GetWindowLongPtrW(window.hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);
    const auto controls = win32::BuildControls(window.hwnd(), kFramed, nullptr);
    ::ShowWindow(window.hwnd(), SW_SHOW);
    const RECT label = ClientBounds(controls["压缩后大小"]);
    const POINT centre{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    EXPECT_EQ(::ChildWindowFromPointEx(window.hwnd(), centre, CWP_SKIPINVISIBLE), controls["压缩后大小"]);
    EXPECT_FALSE(::GetWindowLongPtrW(window.hwnd(), GWL_STYLE) & WS_CLIPCHILDREN);
}

// A window's shortcuts take the keys of its controls, except F4 in a drop-down, which
// opens its list; keys of another window are not theirs at all.
TEST_F(ControlBuilder, ShortcutsLeaveF4ToAFocusedDropDownAndOtherWindowsAlone) {
    constexpr ControlSpec kInputs[] = {
        {"类型", ControlKind::DropDownList, "", 8, 8, 100, 20},
        {"关键字", ControlKind::DropDownCombo, "", 8, 40, 100, 20},
        {"帐号", ControlKind::Edit, "", 8, 72, 100, 20},
        {"搜索", ControlKind::ComboBox, "", 8, 104, 100, 20},
    };
    constexpr int kCommand = 2006;
    static constexpr win32::MenuItemSpec kItems[] = {{"登陆密码", kCommand, {0, VK_F4}}};
    static constexpr win32::MenuSpec kMenus[] = {{"安全设置(&A)", kItems}};
    const win32::AcceleratorTable accelerators = win32::BuildAccelerators(kMenus);
    const auto controls = win32::BuildControls(window.hwnd(), kInputs, nullptr);
    const auto edit_of = [](HWND combo) { return ::GetWindow(combo, GW_CHILD); };
    TestWindow other;
    ASSERT_TRUE(other.create({L"ControlBuilderTest", "other", WS_OVERLAPPEDWINDOW, 0, 200, 200}));

    const struct {
        const char* target;
        HWND hwnd;
        bool translated;
    } cases[] = {
        {"drop-down list", controls["类型"], false},
        {"edit field of a drop-down", edit_of(controls["关键字"]), false},
        {"edit box", controls["帐号"], true},
        {"edit field of a combo box without a list", edit_of(controls["搜索"]), true},
        {"the window", window.hwnd(), true},
        {"another window", other.hwnd(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_NE(c.hwnd, nullptr);
        MSG key{c.hwnd, WM_KEYDOWN, VK_F4, 1, 0, {}};
        EXPECT_EQ(win32::TranslateWindowAccelerator(window.hwnd(), accelerators.get(), key), c.translated);
    }
}

TEST_F(ControlBuilder, ScalesDesignedPixelsToTheMonitor) {
    const auto controls = win32::BuildControls(window.hwnd(), kTable, nullptr, 144);
    const RECT button = ClientBounds(controls["按钮2"]);
    EXPECT_EQ(button.left, 14);  // 13.5 rounds up
    EXPECT_EQ(button.right - button.left, 108);
}

TEST_F(ControlBuilder, ARescaleLaysEverythingOutAnewFromItsDesignedPlace) {
    constexpr int kParts[] = {160, -1};
    std::vector<ControlSpec> table(std::begin(kTable), std::end(kTable));
    ControlSpec bar{"状态条1", ControlKind::StatusBar, "", 0, 0, 0, 0};
    bar.part_widths = kParts;
    table.push_back(bar);
    auto controls = win32::BuildControls(window.hwnd(), table, win32::ProgramFont(96), 96);
    controls.moveTo("外形框1", 20, 30);  // moved at run time: the move is kept
    controls.rescale(192, win32::ProgramFont(192));

    const RECT edit = ClientBounds(controls["编辑框4"]);
    EXPECT_EQ(edit.left, (315 + 47) * 2);
    EXPECT_EQ(edit.top, (56 + 147) * 2);
    EXPECT_EQ(edit.right - edit.left, 60 * 2);
    EXPECT_EQ(edit.bottom - edit.top, 20 * 2);
    const RECT label = ClientBounds(controls["标签5"]);
    EXPECT_EQ(label.left, (315 + 20 + 5) * 2);
    EXPECT_EQ(label.top, (56 + 30 + 6) * 2);
    EXPECT_EQ(controls.designedSize("编辑框4").cx, 60);
    for (const char* name : {"编辑框4", "标签5", "按钮2"}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(controls[name], WM_GETFONT, 0, 0)), win32::ProgramFont(192))
            << name;
    }
    int edges[2] = {};
    ASSERT_EQ(::SendMessageW(controls["状态条1"], SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges)), 2);
    EXPECT_EQ(edges[0], 320);
}

TEST(ProgramFont, NinePointsMadeOncePerDpi) {
    EXPECT_EQ(win32::ProgramFont(144), win32::ProgramFont(144));
    EXPECT_NE(win32::ProgramFont(144), win32::ProgramFont(96));
    for (const auto& [dpi, cell_height] : {std::pair{96, 12}, std::pair{144, 18}, std::pair{192, 24}}) {
        LOGFONTW font{};
        ASSERT_TRUE(::GetObjectW(win32::ProgramFont(dpi), sizeof font, &font));
        EXPECT_EQ(font.lfHeight, cell_height) << dpi;
    }
}

TEST_F(ControlBuilder, StatusBarsLieAlongTheBottomWithTheirPartsScaled) {
    constexpr int kParts[] = {160, 105, -1};
    ControlSpec bar{"状态条1", ControlKind::StatusBar, "", 0, 0, 0, 0};
    bar.part_widths = kParts;
    const ControlSpec table[] = {bar};
    const auto controls = win32::BuildControls(window.hwnd(), table, nullptr, 144);
    HWND status = controls["状态条1"];
    int edges[3] = {};
    ASSERT_EQ(::SendMessageW(status, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 240);
    EXPECT_EQ(edges[1], 240 + 158);  // 157.5 rounds up
    EXPECT_EQ(edges[2], -1);
    RECT client{};
    ::GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(ClientBounds(status).bottom, client.bottom);

    win32::SetStatusPartText(status, 2, "2010年12月30日 周四");
    wchar_t text[64] = {};
    ::SendMessageW(status, SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), win32::WideFromGbk("2010年12月30日 周四"));
}

WIN32_CONTROL(按钮9, 109)
WIN32_CONTROL(超级链接框9, 110)

TEST(ControlEvents, RouteByControlAndNotificationAndTakeMenusFromBothSources) {
    win32::ControlEvents events;
    std::vector<std::string> ran;
    events.onCommand(按钮9, BN_CLICKED, [&] { ran.push_back("click"); });
    events.onMenu(2001, [&] { ran.push_back("menu"); });
    events.onNotify(超级链接框9, NM_CLICK, [&](const NMHDR& header) { ran.push_back("link " + std::to_string(header.idFrom)); });

    EXPECT_TRUE(events.command(109, BN_CLICKED));
    EXPECT_FALSE(events.command(109, BN_SETFOCUS));  // another notification of the same control
    EXPECT_FALSE(events.command(110, BN_CLICKED));
    EXPECT_TRUE(events.command(2001, 0));  // from the menu
    EXPECT_TRUE(events.command(2001, 1));  // from an accelerator
    NMHDR header{nullptr, 110, static_cast<UINT>(NM_CLICK)};
    EXPECT_TRUE(events.notify(header));
    header.code = static_cast<UINT>(NM_RETURN);
    EXPECT_FALSE(events.notify(header));
    EXPECT_EQ(ran, (std::vector<std::string>{"click", "menu", "menu", "link 110"}));
}

}  // namespace
