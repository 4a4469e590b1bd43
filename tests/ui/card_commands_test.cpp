// The card commands reached from the list and the query panel, and the query panel
// following the list when the card changes under a shown answer. The cards have
// different grids, so an answer tells which card it came from.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop_driver.h"
#include "editor_driver.h"
#include "login_form_driver.h"
#include "program_session.h"
#include "query_panel_driver.h"
#include "ui/editor/card_editor_controls.h"
#include "ui/main/main_controls.h"

namespace uitest {
namespace {

namespace ids = ui::main_controls;
namespace editor_ids = ui::card_editor_controls;
using Icon = MessageBoxInfo::Icon;

struct Card {
    std::string type, account, serial, grid;  // grid rows separated by ";"
    std::vector<std::string> answer;           // the values of A1, B2 and C3
};

const Card kAlpha{"QQ", "alpha", "1111-1111", "11-12-13;21-22-23;31-32-33", {"11", "22", "33"}};
const Card kBeta{"游戏", "beta", "2222-2222", "41-42-43;51-52-53;61-62-63", {"41", "52", "63"}};
const Card kGamma{"QQ", "gamma", "3333-3333", "71-72-73;81-82-83;91-92-93", {"71", "82", "93"}};

std::wstring AnswerText(const Card& card) {
    return ResultText(Wide(card.answer[0]), Wide(card.answer[1]), Wide(card.answer[2]));
}

class CardSession : public ProgramSession {
public:
    using ProgramSession::ProgramSession;

    // Stores the cards (IDs from 1 in this order) and starts the program.
    void start(const std::vector<Card>& cards) {
        std::vector<SeedCard> seeds;
        for (const Card& card : cards) seeds.push_back({card.type, card.account, card.serial, card.grid});
        ASSERT_TRUE(ProgramSession::start(seeds));
        panel.emplace(window);
    }

    // Right-clicks with `right_click` and picks the card menu's item by its mnemonic.
    void chooseFromCardMenu(const std::function<void()>& right_click, WORD mnemonic) {
        ASSERT_NE(OpenPopupMenu(*program, right_click), nullptr);
        PressKeys({mnemonic});
        ASSERT_TRUE(WaitForNoPopupMenu(*program));
    }

    // Whether an editor or a message box shows within a short while.
    bool somethingOpens() const {
        return WaitUntil(
            [&] {
                for (HWND shown : program->visibleWindows())
                    if (IsMessageBox(shown) || ClassName(shown) == editor_ids::kWindowClass) return true;
                return false;
            },
            1s);
    }

    // The panel holds `card` (listed with `id`) and no answer yet.
    void expectFreshPanel(const std::wstring& id, const Card& card) const {
        EXPECT_TRUE(IsEnabled(control(ids::编辑框4)));
        EXPECT_EQ(text(ids::分组框3), Wide("密保查询-密保卡ID：") + id);
        EXPECT_EQ(text(ids::密保帐号), Wide(card.account));
        EXPECT_EQ(text(ids::密保序列号), Wide(card.serial));
        for (const auto& box : {ids::编辑框4, ids::编辑框5, ids::编辑框6}) EXPECT_EQ(text(box), L"");
        EXPECT_EQ(text(ids::标签4), kEmptyResult);
        EXPECT_EQ(text(ids::按钮2), Wide("查询密保"));
        EXPECT_FALSE(IsShown(control(ids::鼠标键盘)));
    }

    std::optional<QueryPanelDriver> panel;
};

// Every way into the editor and the delete question acts on the row selected at that
// moment, once.
TEST(CardCommands, EachWayToAddEditOrDeleteActsOnTheSelectedRow) {
    CardSession s(TestName());
    ASSERT_NO_FATAL_FAILURE(s.start({kAlpha, kBeta, kGamma}));
    const std::vector<Card> listed{kAlpha, kBeta, kGamma};

    const auto empty_space = [&] {
        const RECT last = ListViewRowBounds(s.list(), 2);
        return POINT{last.left + 20, last.bottom + 30};
    };
    enum class Opens { EditEditor, AddEditor, DeleteQuestion, Nothing };
    const struct Way {
        const char* name;
        int row;
        std::function<void(int row)> act;
        Opens opens;
    } ways[] = {
        {"double click", 2, [&](int row) { ClickListRow(s.list(), row, MouseButton::Left, 2); }, Opens::EditEditor},
        {"Enter in the list", 1,
         [&](int row) {
             s.selectRow(row);
             s.press({VK_RETURN});
         },
         Opens::EditEditor},
        {"Insert in the list", 0,
         [&](int row) {
             s.selectRow(row);
             s.press({VK_INSERT});
         },
         Opens::AddEditor},
        {"the list's menu: add", 2,
         [&](int row) {
             s.selectRow(row);
             s.chooseFromCardMenu([&] { ClickListRow(s.list(), row, MouseButton::Right); }, 'T');
         },
         Opens::AddEditor},
        {"the list's menu: edit", 1,
         [&](int row) {
             s.selectRow(0);  // the right click moves the selection to its row
             s.chooseFromCardMenu([&] { ClickListRow(s.list(), row, MouseButton::Right); }, 'F');
         },
         Opens::EditEditor},
        {"the list's menu: delete", 2,
         [&](int row) {
             s.selectRow(row);
             s.chooseFromCardMenu([&] { ClickListRow(s.list(), row, MouseButton::Right); }, 'S');
         },
         Opens::DeleteQuestion},
        {"the panel's edit button", 0,
         [&](int row) {
             s.selectRow(row);
             Click(s.control(ids::按钮1));
         },
         Opens::EditEditor},
        {"the panel's delete button", 1,
         [&](int row) {
             s.selectRow(row);
             Click(s.control(ids::按钮5));
         },
         Opens::DeleteQuestion},
        // A click on empty space leaves no row selected; the menu's edit and delete then do nothing.
        {"the list's menu on empty space", -1,
         [&](int) {
             s.selectRow(1);
             ClickAt(s.list(), empty_space());
             ASSERT_TRUE(WaitUntil([&] { return ListViewSelectedRow(s.list()) == -1; }));
             // The panel keeps the last card's texts but takes no input.
             ASSERT_TRUE(WaitUntil([&] { return s.text(ids::分组框3) == Wide("密保查询-请先选择密保卡"); }));
             EXPECT_FALSE(IsEnabled(s.control(ids::编辑框4)));
             EXPECT_EQ(s.text(ids::密保帐号), L"beta");
             s.chooseFromCardMenu([&] { ClickAt(s.list(), empty_space(), MouseButton::Right); }, 'F');
             s.chooseFromCardMenu([&] { ClickAt(s.list(), empty_space(), MouseButton::Right); }, 'S');
         },
         Opens::Nothing},
    };

    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NO_FATAL_FAILURE(way.act(way.row));
        switch (way.opens) {
            case Opens::EditEditor:
            case Opens::AddEditor: {
                HWND editor = WaitForEditor(*s.program);
                ASSERT_NE(editor, nullptr);
                const bool edit = way.opens == Opens::EditEditor;
                EXPECT_EQ(ControlText(editor, editor_ids::添加密保卡.id), Wide(edit ? "编辑密保卡" : "添加密保卡"));
                EXPECT_EQ(ControlText(editor, editor_ids::密保帐号.id),
                          edit ? Wide(listed[static_cast<std::size_t>(way.row)].account)
                               : Wide("请输入密保卡帐号或其他标题！"));
                ClickControl(editor, editor_ids::按钮4.id);
                ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(editor); }));
                break;
            }
            case Opens::DeleteQuestion: {
                const Card& card = listed[static_cast<std::size_t>(way.row)];
                s.expectBox("是否删除密保卡：[" + card.type + "]-[" + card.account + "]？", Icon::Question, IDNO);
                break;
            }
            case Opens::Nothing: break;
        }
        // Nothing more follows: no second editor or box, and the list is as it was.
        EXPECT_FALSE(s.somethingOpens());
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(s.window) != FALSE; }));
        EXPECT_EQ(s.listedAccounts(), (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
    }
}

// With an answer shown, the list changes and a row is clicked: the panel starts afresh
// with the card that row names now, and the next query answers from that card's grid.
TEST(ChangingCards, TheAnswerFollowsTheCardTheClickedRowNamesNow) {
    const Card edited_alpha{kAlpha.type, kAlpha.account, kAlpha.serial, "", {"14", "25", "36"}};
    const struct Case {
        const char* name;
        std::function<void(CardSession&)> change;
        int row;  // clicked after the change
        std::wstring id;
        Card card;
    } cases[] = {
        {"another row, with the mouse keyboard open",
         [](CardSession& s) {
             ClickLink(s.control(ids::鼠标键盘按钮));
             ASSERT_TRUE(WaitUntil([&] { return IsShown(s.control(ids::鼠标键盘)); }));
         },
         1, L"2", kBeta},
        {"the same row after an edit",
         [](CardSession& s) {
             Click(s.control(ids::按钮1));
             HWND editor = WaitForEditor(*s.program);
             ASSERT_NE(editor, nullptr);
             SetControlText(editor, editor_ids::密保卡内容.id, L"14-15-16\r\n24-25-26\r\n34-35-36");
             ClickControl(editor, editor_ids::添加密保卡.id);
             s.expectBox("密保卡编辑成功。", Icon::Information, IDOK);
             ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(editor); }));
         },
         0, L"1", edited_alpha},
        {"the same row after a search",
         [](CardSession& s) {
             FocusControl(s.window, s.control(ids::搜索关键字));
             ASSERT_TRUE(WaitUntil([&] { return ::GetParent(s.program->focusedWindow()) == s.control(ids::搜索关键字); }));
             TypeText(L"beta");
             ASSERT_TRUE(WaitUntil([&] { return s.text(ids::搜索关键字) == L"beta"; }));
             Click(s.control(ids::搜索按钮));
             ASSERT_TRUE(WaitUntil([&] { return s.listedAccounts() == std::vector<std::wstring>{L"beta"}; }));
         },
         0, L"2", kBeta},
        {"the same row after a delete",
         [](CardSession& s) {
             Click(s.control(ids::按钮5));
             s.expectBox("是否删除密保卡：[QQ]-[alpha]？", Icon::Question, IDYES);
             s.expectBox("密保卡：[QQ]-[alpha] 已经被删除！", Icon::Information, IDOK);
             ASSERT_TRUE(WaitUntil([&] { return s.listedAccounts() == std::vector<std::wstring>{L"beta", L"gamma"}; }));
         },
         0, L"2", kBeta},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardSession s(TestName() + Wide(std::string(".") + std::to_string(&c - cases)));
        ASSERT_NO_FATAL_FAILURE(s.start({kAlpha, kBeta, kGamma}));
        ASSERT_NO_FATAL_FAILURE(s.selectRow(0));
        ASSERT_TRUE(s.panel->query(L"A1", L"B2", L"C3", AnswerText(kAlpha)));

        ASSERT_NO_FATAL_FAILURE(c.change(s));
        // Rebuilding the list alone leaves the panel with the card and answer it had.
        EXPECT_EQ(s.text(ids::分组框3), Wide("密保查询-密保卡ID：1"));
        EXPECT_EQ(s.text(ids::密保帐号), L"alpha");
        EXPECT_EQ(s.text(ids::标签4), AnswerText(kAlpha));

        ASSERT_NO_FATAL_FAILURE(s.selectRow(c.row));
        s.expectFreshPanel(c.id, c.card);
        EXPECT_TRUE(s.panel->query(L"A1", L"B2", L"C3", AnswerText(c.card))) << "answered " << s.panel->resultText();
    }
}

// Alt+P after a change of card types the new answer from its first value on.
TEST(ChangingCards, AnotherCardStartsTypingAtItsFirstValue) {
    CardSession s(TestName());
    s.run.writeSetting("hotkey", "onehot", "0");  // one value per press
    ASSERT_NO_FATAL_FAILURE(s.start({kAlpha, kBeta}));
    ASSERT_TRUE(s.panel->selectCard(0));
    ASSERT_TRUE(s.panel->query(L"A1", L"B2", L"C3", AnswerText(kAlpha)));
    LoginForm form(s.run, {});
    ASSERT_TRUE(form.activate(1));
    ASSERT_TRUE(form.typeWithHotkey({"11", "", ""}));

    ASSERT_TRUE(s.panel->bringToFront());
    ASSERT_TRUE(SelectListViewRow(s.list(), 1));
    ASSERT_TRUE(WaitUntil([&] { return s.text(ids::分组框3) == Wide("密保查询-密保卡ID：2"); }));
    s.expectFreshPanel(L"2", kBeta);
    ASSERT_TRUE(s.panel->query(L"A1", L"B2", L"C3", AnswerText(kBeta)));
    ASSERT_TRUE(form.activate(2));
    EXPECT_TRUE(form.typeWithHotkey({"11", "41", ""})) << ::testing::PrintToString(form.received().boxes);
}

}  // namespace
}  // namespace uitest
