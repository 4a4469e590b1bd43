// The main window driven from outside: the card list and quick search, the query panel,
// the mouse keyboard. Cards are put into the database with tessaro-cards first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_driver.h"
#include "program_session.h"
#include "ui/main/main_controls.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;

class MainWindow : public ProgramTest {
protected:
    // Where a control lies inside another, in designed pixels (the tests run at 96 DPI).
    POINT offsetIn(const ids::ControlName& inner, const ids::ControlName& outer) const {
        const RECT a = ClientBounds(control(inner));
        const RECT b = ClientBounds(control(outer));
        return {a.left - b.left, a.top - b.top};
    }

    // A combo box keeps the focus in its edit field.
    void typeInto(const ids::ControlName& box, const std::wstring& keys) {
        FocusControl(window, control(box));
        ASSERT_TRUE(WaitUntil([&] {
            HWND focused = program->focusedWindow();
            return focused == control(box) || ::GetParent(focused) == control(box);
        }));
        TypeText(keys);
    }
};

TEST_F(MainWindow, AnEmptyStoreCoversTheListAndLocksTheSearch) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(IsShown(control(ids::外形框1)));
    const POINT at = offsetIn(ids::外形框1, ids::分组框1);
    EXPECT_EQ(at.x, 22);
    EXPECT_EQ(at.y, 95);
    EXPECT_EQ(text(ids::标签5), Wide("当前数据库中无密保卡！"));
    for (const auto& name : {ids::搜索类型, ids::搜索关键字, ids::搜索按钮}) EXPECT_FALSE(IsEnabled(control(name)));
    EXPECT_FALSE(IsEnabled(control(ids::编辑框4)));
    EXPECT_EQ(text(ids::分组框3), Wide("密保查询-请先选择密保卡"));
    EXPECT_EQ(text(ids::按钮2), Wide("查询密保"));
    EXPECT_EQ(text(ids::标签4), L"-\r\n\r\n-\r\n\r\n-");
}

TEST_F(MainWindow, SearchByAccountFindsAnyCaseAndAFruitlessSearchCoversTheList) {
    ASSERT_TRUE(start({{"QQ", "myQQ"}, {"游戏", "player"}, {"QQ", "qqsmall"}}));
    EXPECT_EQ(ListViewRows(list(), 3),
              (std::vector<std::vector<std::wstring>>{{L"1", L"QQ", L"myQQ"}, {L"2", Wide("游戏"), L"player"},
                                                      {L"3", L"QQ", L"qqsmall"}}));
    EXPECT_FALSE(IsShown(control(ids::外形框1)));

    // The prompt counts as no keyword.
    Click(control(ids::搜索按钮));
    expectBox("请输入[密保帐号]搜索关键字！", MessageBoxInfo::Icon::Error, IDOK);

    // The keyword box has the focus with its prompt selected, so typing replaces it.
    ASSERT_TRUE(WaitUntil([&] { return ::GetParent(program->focusedWindow()) == control(ids::搜索关键字); }));
    ::SetForegroundWindow(window);
    TypeText(L"qQ");
    ASSERT_TRUE(WaitUntil([&] { return text(ids::搜索关键字) == L"qQ"; }));
    Click(control(ids::搜索按钮));
    ASSERT_TRUE(WaitUntil([&] { return listedAccounts() == std::vector<std::wstring>{L"myQQ", L"qqsmall"}; }));

    typeInto(ids::搜索关键字, L"nobody");
    Click(control(ids::搜索按钮));
    ASSERT_TRUE(WaitUntil([&] { return IsShown(control(ids::外形框3)); }));
    EXPECT_TRUE(listedAccounts().empty());
    const POINT at = offsetIn(ids::外形框3, ids::分组框1);
    EXPECT_EQ(at.x, 17);
    EXPECT_EQ(at.y, 76);

    // Reading all cards from the menu fills the list under the panel, which stays.
    press({VK_CONTROL, 'D'});
    ASSERT_TRUE(WaitUntil([&] { return listedAccounts().size() == 3; }));
    EXPECT_TRUE(IsShown(control(ids::外形框3)));
    Click(control(ids::显示全部密保卡));
    ASSERT_TRUE(WaitUntil([&] { return !IsShown(control(ids::外形框3)); }));
    EXPECT_EQ(listedAccounts().size(), 3u);

    // An empty keyword is refused too.
    typeInto(ids::搜索关键字, L"x");
    press({VK_BACK});
    Click(control(ids::搜索按钮));
    expectBox("请输入[密保帐号]搜索关键字！", MessageBoxInfo::Icon::Error, IDOK);
}

TEST_F(MainWindow, PickingATypeFromTheKeywordListSearchesAtOnce) {
    ASSERT_TRUE(start({{"QQ", "one"}, {"游戏", "two"}, {"QQ", "three"}}));
    FocusControl(window, control(ids::搜索类型));  // the click opens its list
    press({VK_UP});  // "密保类型"
    press({VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return text(ids::搜索关键字) == Wide("请<选择>或者<输入>密保类型关键字！"); }));

    HWND keyword = control(ids::搜索关键字);  // made anew as a drop-down
    FocusControl(window, keyword);
    press({VK_MENU, VK_DOWN});  // opens the list; F4 belongs to the menu item "登陆密码"
    press({VK_DOWN});  // the first type, "QQ"
    press({VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return listedAccounts() == std::vector<std::wstring>{L"one", L"three"}; }));

    // Back to accounts: the prompt returns, the drop-down is gone.
    FocusControl(window, control(ids::搜索类型));
    press({VK_DOWN});
    press({VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return text(ids::搜索关键字) == Wide("请<输入>密保帐号关键字！"); }));
    EXPECT_EQ(::SendMessageW(control(ids::搜索关键字), CB_GETCOUNT, 0, 0), 0);
}

// F4 opens and closes the list of a focused drop-down, as everywhere; elsewhere it is the
// key of the menu item "登陆密码".
TEST_F(MainWindow, F4OpensTheListOfAFocusedDropDown) {
    ASSERT_TRUE(start({{"QQ", "one"}}));
    HWND type_list = control(ids::搜索类型);
    const auto dropped = [&] { return ::SendMessageW(type_list, CB_GETDROPPEDSTATE, 0, 0) != FALSE; };
    FocusControl(window, type_list);  // the click opens its list
    ASSERT_TRUE(WaitUntil([&] { return program->focusedWindow() == type_list; }));
    press({VK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return !dropped(); }));

    press({VK_F4});
    EXPECT_TRUE(WaitUntil([&] { return dropped(); }));
    press({VK_F4});
    EXPECT_TRUE(WaitUntil([&] { return !dropped(); }));
    EXPECT_EQ(program->focusedWindow(), type_list);
    for (HWND shown : program->visibleWindows()) EXPECT_NE(ClassName(shown), L"TessaroInputBox");
}

TEST_F(MainWindow, DeleteAsksByTypeAndAccountAndOnlyYesDeletes) {
    ASSERT_TRUE(start({{"QQ", "keep"}, {"游戏", "drop"}}));
    selectRow(1);
    press({VK_DELETE});
    expectBox("是否删除密保卡：[游戏]-[drop]？", MessageBoxInfo::Icon::Question, IDNO);
    EXPECT_EQ(listedAccounts().size(), 2u);
    EXPECT_EQ(ListViewSelectedRow(list()), 1);

    press({VK_DELETE});
    expectBox("是否删除密保卡：[游戏]-[drop]？", MessageBoxInfo::Icon::Question, IDYES);
    expectBox("密保卡：[游戏]-[drop] 已经被删除！", MessageBoxInfo::Icon::Information, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return listedAccounts() == std::vector<std::wstring>{L"keep"}; }));
}

TEST_F(MainWindow, ASelectedCardAnswersThreeCoordinatesAndTheFocusWalksToTheButton) {
    ASSERT_TRUE(start({{"QQ", "sample", "5555-6666"}}));
    selectRow(0);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(control(ids::编辑框4)); }));
    EXPECT_EQ(text(ids::分组框3), Wide("密保查询-密保卡ID：1"));
    EXPECT_EQ(text(ids::密保帐号), L"sample");
    EXPECT_EQ(text(ids::密保序列号), L"5555-6666");

    // Lower case turns to capitals; each box hands the focus on 0.8 s after its last key.
    typeInto(ids::编辑框4, L"a1");
    ASSERT_TRUE(WaitUntil([&] { return program->focusedWindow() == control(ids::编辑框5); }));
    EXPECT_EQ(text(ids::编辑框4), L"A1");
    TypeText(L"b2");
    ASSERT_TRUE(WaitUntil([&] { return program->focusedWindow() == control(ids::编辑框6); }));
    TypeText(L"c3");
    ASSERT_TRUE(WaitUntil([&] { return program->focusedWindow() == control(ids::按钮2); }));
    press({VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return text(ids::按钮2) == Wide("重新查询"); }));
    EXPECT_EQ(text(ids::标签4), L"13\r\n\r\n15\r\n\r\n55\r\n\r\n");

    // Re-query empties the boxes and the answer.
    Click(control(ids::按钮2));
    ASSERT_TRUE(WaitUntil([&] { return text(ids::按钮2) == Wide("查询密保"); }));
    EXPECT_EQ(text(ids::编辑框4), L"");
    EXPECT_EQ(text(ids::标签4), L"-\r\n\r\n-\r\n\r\n-");
}

TEST_F(MainWindow, AThirdCoordinateOffTheCardShowsTheFirstTwoValuesWhileItIsReported) {
    ASSERT_TRUE(start({{"QQ", "sample"}}));
    selectRow(0);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(control(ids::编辑框4)); }));
    typeInto(ids::编辑框4, L"A1");
    typeInto(ids::编辑框5, L"B2");
    typeInto(ids::编辑框6, L"Z9");
    Click(control(ids::按钮2));
    const MessageBoxInfo box =
        expectOpenBox("数字(行)[Z9]坐标超出范围，请您检查或重新编辑！", MessageBoxInfo::Icon::Error);
    EXPECT_EQ(text(ids::标签4), L"13\r\n\r\n15\r\n\r\n");
    answer(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return text(ids::标签4) == L"-\r\n\r\n-\r\n\r\n-"; }));
    EXPECT_EQ(text(ids::按钮2), Wide("查询密保"));
}

TEST_F(MainWindow, TheMouseKeyboardWritesIntoTheBoxThatHadTheFocus) {
    ASSERT_TRUE(start({{"QQ", "sample"}}));
    selectRow(0);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(control(ids::编辑框4)); }));
    ClickLink(control(ids::鼠标键盘按钮));
    ASSERT_TRUE(WaitUntil([&] { return IsShown(control(ids::鼠标键盘)); }));
    const RECT keyboard = ClientBounds(control(ids::鼠标键盘));
    EXPECT_EQ(keyboard.left, ClientBounds(control(ids::分组框3)).left);
    EXPECT_EQ(keyboard.top, ClientBounds(control(ids::分组框3)).top);

    Click(control(ids::键12));  // B
    Click(control(ids::键2));
    ASSERT_TRUE(WaitUntil([&] { return text(ids::编辑框4) == L"B2"; }));
    // 0.8 s later the second box has the focus and takes the next clicks.
    ASSERT_TRUE(WaitUntil([&] { return program->focusedWindow() == control(ids::编辑框5); }));
    for (const auto& key : {ids::键11, ids::键1, ids::键10, ids::键7}) Click(control(key));  // A, 1, 0, 7
    ASSERT_TRUE(WaitUntil([&] { return text(ids::编辑框5) == L"A10"; }));
    Click(control(ids::键37));  // 退格
    ASSERT_TRUE(WaitUntil([&] { return text(ids::编辑框5) == L"A1"; }));
    Click(control(ids::键38));  // 重输
    ASSERT_TRUE(WaitUntil([&] { return text(ids::编辑框5).empty(); }));
    EXPECT_EQ(text(ids::编辑框4), L"B2");

    ClickLink(control(ids::鼠标键盘按钮));
    ASSERT_TRUE(WaitUntil([&] { return !IsShown(control(ids::鼠标键盘)); }));
}

// Opened over the query panel, the keyboard hides what lies beneath it: between its rows
// of keys the screen shows the keyboard's background, not the account box and its label.
TEST_F(MainWindow, TheMouseKeyboardCoversTheControlsBeneathIt) {
    ASSERT_TRUE(start({{"QQ", "sample"}}));
    selectRow(0);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(control(ids::编辑框4)); }));
    ClickLink(control(ids::鼠标键盘按钮));
    ASSERT_TRUE(WaitUntil([&] { return IsShown(control(ids::鼠标键盘)); }));

    // The window's own background, in the free strip between the list and the query panel.
    const COLORREF background = ScreenColour(window, {311, 200});
    const RECT keyboard = ClientBounds(control(ids::鼠标键盘));
    // Keys are 16 high at 19, 40, 61 and 82 and span 4 to 155 across; the rows between
    // them lie over the account box (35 to 55 down on the panel) and its label.
    constexpr int kGapTops[] = {35, 56, 77};
    constexpr int kGapHeight = 5;
    const auto stray_pixels = [&] {
        std::size_t stray = 0;
        for (int top : kGapTops) {
            const RECT gap{keyboard.left + 4, keyboard.top + top, keyboard.left + 155, keyboard.top + top + kGapHeight};
            for (COLORREF colour : ScreenColours(window, gap)) stray += colour != background;
        }
        return stray;
    };
    EXPECT_TRUE(WaitUntil([&] { return stray_pixels() == 0; })) << stray_pixels() << " pixels show through";
}

TEST_F(MainWindow, CopyButtonsPutTheBoxesOnTheClipboard) {
    ASSERT_TRUE(start({{"QQ", "abc", "9876-5432"}}));
    selectRow(0);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled(control(ids::按钮3)); }));
    Click(control(ids::按钮3));
    expectBox("密保帐号：abc 复制到剪辑板！", MessageBoxInfo::Icon::Information, IDOK);
    EXPECT_EQ(ClipboardText(), L"abc");
    Click(control(ids::按钮4));
    expectBox("密保序列号：9876-5432 复制到剪辑板！", MessageBoxInfo::Icon::Information, IDOK);
    EXPECT_EQ(ClipboardText(), L"9876-5432");
}

}  // namespace
}  // namespace uitest
