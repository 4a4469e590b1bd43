// The main window's panels against a recording surface and a store in memory.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "lookup/query_outcome.h"
#include "store/testing/mem_card_store.h"
#include "ui/main/card_list_panel.h"
#include "ui/main/main_controls.h"
#include "ui/main/query_panel.h"
#include "ui/main/screen_keyboard.h"
#include "ui/main/search_bar.h"
#include "ui/main/testing/quiet_fakes.h"
#include "ui/main/testing/recording_surface.h"

namespace ui {
namespace {

using namespace main_controls;
using testing::FakeSurface;
using testing::RecordingDialogs;

// Rows end with CRLF and cells are split by '-': four rows of six. A letter picks the column and a
// digit the row, so A1 is 13, B2 is 15 and C3 is 55.
constexpr std::string_view kSampleGrid =
    "13-15-23-45-55-82\r\n99-15-21-16-45-33\r\n72-33-55-66-88-99\r\n31-54-1-45-8-32";
// More letters than the grid has columns, so Z9 is well formed and still has no cell.
constexpr std::string_view kAllLetters = "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z";

// Wires the real panels to fakes as the window wires them to its controls. A test changes the
// store or the surface, calls the handler the window would call, and reads the result back from
// the surface and the dialogs.
class MainPanels : public ::testing::Test {
protected:
    // The list is not filled here: each test that needs rows calls list.reload() once its cards
    // are in the store.
    MainPanels() {
        search.initialise();
    }

    // Writes to the store alone, so the list shows the card after the next reload. The card goes
    // in without an ID and the store numbers it, from 1 in the order of adding. A failed ASSERT
    // here leaves this helper, not the calling test.
    void addCard(std::string type, std::string account, std::string serial = "1234-5678") {
        cards::SecurityCard card{std::nullopt, std::move(type), std::move(account), std::move(serial), "横向字母",
                                 std::string(kSampleGrid), std::string(kAllLetters)};
        ASSERT_TRUE(store.insertCard(card).ok());
    }

    // Does what the window does after a row change: the surface gets its current row first,
    // because list.currentRow() reads it from there. With -1 the query panel is told that no card
    // is selected.
    void selectRow(int row) {
        surface[超级列表框1].current_row = row;
        query.onCardSelected(list.currentRow());
    }

    // Declaration order is construction order: the store and the fakes come before the panels that
    // keep references to them, and list before search, keyboard and typer before query.
    store::testing::MemCardStore data;
    store::CardStore& store = data.store;
    FakeSurface surface;
    RecordingDialogs dialogs;
    testing::NoTyping typing;
    lookup::AutoTyper typer{typing, typing};
    ScreenKeyboard keyboard{surface};
    CardListPanel list{surface, store, dialogs};
    SearchBar search{surface, store, list, dialogs};
    QueryPanel query{surface, store, dialogs, typer, keyboard};
};

// Both states are reached by reload() alone, so the second half also proves that the panel and the
// lock are undone once cards exist.
TEST_F(MainPanels, AnEmptyStoreShowsItsPanelOffCentreAndLocksTheSearchUntilACardArrives) {
    list.reload();
    EXPECT_TRUE(surface[外形框1].visible);
    EXPECT_EQ((PanelOrigin{surface[外形框1].x, surface[外形框1].y}), (PanelOrigin{22, 95}));
    EXPECT_FALSE(surface[分组框2].enabled);

    addCard("QQ", "first");
    addCard("Game", "second");
    list.reload();
    EXPECT_FALSE(surface[外形框1].visible);
    EXPECT_TRUE(surface[分组框2].enabled);
    const std::vector<std::vector<std::string>> rows{{"1", "QQ", "first"}, {"2", "Game", "second"}};
    EXPECT_EQ(surface.rows(超级列表框1), rows);
    // Filling the list leaves no row current, even though it now has rows.
    EXPECT_EQ(surface[超级列表框1].current_row, -1);
}

TEST_F(MainPanels, AStoreThatCannotBeReadIsNoEmptyStore) {
    addCard("QQ", "first");
    list.reload();
    // Closing the store makes every later read fail, while the card is still known to have
    // existed. The list must then be emptied and the search locked, but without the panel that
    // claims there are no cards.
    store.close();
    list.reload();
    EXPECT_TRUE(surface.rows(超级列表框1).empty());
    EXPECT_FALSE(surface[外形框1].visible);
    EXPECT_FALSE(surface[分组框2].enabled);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back(), "error: 密保卡列表读取失败！\r\nthe card database is not open");

    // A search and a selection say why as well, instead of "no result" or "no card".
    surface[外形框3].visible = false;
    surface[搜索关键字].text = "first";
    search.search();
    EXPECT_EQ(dialogs.shown.back(), "error: 搜索密保卡失败！\r\nthe card database is not open");
    EXPECT_FALSE(surface[外形框3].visible);
    // The row is made by hand, since the failed reload left none in the list to select.
    query.onCardSelected(CardRow{"1", "QQ", "first"});
    EXPECT_EQ(dialogs.shown.back(),
              "error: 密保卡：[QQ]-[first] 读取失败，请重新读取密保卡列表！\r\nthe card database is not open");
}

TEST_F(MainPanels, SearchRefusesPromptsFindsSubstringsInAnyCaseAndCoversAnEmptyResult) {
    addCard("QQ", "myQQ");
    addCard("Game", "player");
    addCard("QQ", "qqq");
    list.reload();

    // The prompts stand in the keyword box as ordinary text, so they must count as no keyword,
    // just like an empty box.
    for (const std::string& keyword : {std::string(), std::string(kAccountKeywordPrompt), std::string(kTypeKeywordPrompt)}) {
        surface[搜索关键字].text = keyword;
        search.search();
        EXPECT_EQ(dialogs.shown.back(), "error: 请输入[密保帐号]搜索关键字！");
        EXPECT_EQ(surface.focused, std::string(搜索关键字));
        EXPECT_EQ(surface.rows(超级列表框1).size(), 3u);  // untouched
    }

    // Matches inside "myQQ" and "qqq" whatever the case, but not "player"; the hits keep the order
    // in which the cards were added.
    surface[搜索关键字].text = "Qq";
    search.search();
    ASSERT_EQ(surface.rows(超级列表框1).size(), 2u);
    EXPECT_EQ(surface.rows(超级列表框1)[0][2], "myQQ");
    EXPECT_EQ(surface.rows(超级列表框1)[1][2], "qqq");

    surface[搜索关键字].text = "nobody";
    search.search();
    EXPECT_TRUE(surface.rows(超级列表框1).empty());
    EXPECT_TRUE(surface[外形框3].visible);
    EXPECT_EQ((PanelOrigin{surface[外形框3].x, surface[外形框3].y}), (PanelOrigin{17, 76}));

    // A reload fills the list under the no-result panel; only its own buttons or a hit hide it.
    list.reload();
    EXPECT_EQ(surface.rows(超级列表框1).size(), 3u);
    EXPECT_TRUE(surface[外形框3].visible);
    search.continueSearching();
    EXPECT_FALSE(surface[外形框3].visible);
    EXPECT_EQ(surface.focused, std::string(搜索关键字));
}

// The list reads its rows as they are drawn, a block at a time: any row, in any order,
// shows its own card; one deleted behind the list's back shows its ID alone until the
// next reload.
TEST_F(MainPanels, ALongListShowsEachRowsOwnCardInWhateverOrderItIsDrawn) {
    constexpr int kCards = 150;
    // Card i lands in row i - 1 with type T(i % 3), so the expected texts of any row can be worked
    // out from its number: row 70 is ID 71, type T2.
    for (int i = 1; i <= kCards; ++i) addCard("T" + std::to_string(i % 3), "account" + std::to_string(i));
    list.reload();
    ASSERT_EQ(list.rowCount(), std::size_t{kCards});
    // Deleted after the reload but before any row is drawn: the list still counts row 119 with ID
    // 120, and finds no card when it reads the texts.
    ASSERT_TRUE(store.deleteCard(120).ok());
    list.prepareRows(100, 140);
    // The order jumps back and forth, both inside and outside the prepared range, so a row
    // answered from the wrong block would show another card's account.
    for (std::size_t row : {149u, 0u, 70u, 64u, 63u, 128u, 119u, 127u, 100u}) {
        const std::string id = std::to_string(row + 1);
        const bool deleted = row == 119;
        EXPECT_EQ(list.cellText(row, 0), id);
        EXPECT_EQ(list.cellText(row, 1), deleted ? "" : "T" + std::to_string((row + 1) % 3)) << row;
        EXPECT_EQ(list.cellText(row, 2), deleted ? "" : "account" + id) << row;
    }
    // One past the last row gives an empty text instead of reading out of range.
    EXPECT_EQ(list.cellText(kCards, 2), "");
    list.reload();
    EXPECT_EQ(list.rowCount(), std::size_t{kCards - 1});
    // After the reload the rows close up: card 121 moves from row 120 to row 119.
    EXPECT_EQ(list.cellText(119, 2), "account121");
}

TEST_F(MainPanels, SearchingByTypeOffersTheStoredTypesAndSearchesAPickAtOnce) {
    ASSERT_TRUE(store.insertType("QQ").ok());
    ASSERT_TRUE(store.insertType("Game").ok());
    addCard("QQ", "a");
    addCard("Game", "b");
    list.reload();

    // Entry 0 searches by type and entry 1 by account; the handler reads the choice from the
    // surface, so it must be set before the call.
    surface.selectEntry(搜索类型, 0);
    search.onSearchTypeChanged();
    EXPECT_TRUE(surface[搜索关键字].drop_down);
    EXPECT_EQ(surface[搜索关键字].entries, (std::vector<std::string>{"QQ", "Game"}));
    EXPECT_EQ(surface[搜索关键字].text, kTypeKeywordPrompt);

    search.search();
    EXPECT_EQ(dialogs.shown.back(), "error: 请输入[密保类型]搜索关键字！");
    // Index 1 is "Game". The pick is searched although the keyword box still holds the prompt that
    // the button has just refused.
    search.searchPickedType(1);
    ASSERT_EQ(surface.rows(超级列表框1).size(), 1u);
    EXPECT_EQ(surface.rows(超级列表框1)[0][2], "b");

    // Going back to accounts must also empty the drop-down, or the types would remain as entries
    // of a plain edit field.
    surface.selectEntry(搜索类型, 1);
    search.onSearchTypeChanged();
    EXPECT_FALSE(surface[搜索关键字].drop_down);
    EXPECT_TRUE(surface[搜索关键字].entries.empty());
    EXPECT_EQ(surface[搜索关键字].text, kAccountKeywordPrompt);
}

TEST_F(MainPanels, DeletingAsksByTypeAndAccountAndRemovesByTheRowsId) {
    addCard("QQ", "keep");
    addCard("Game", "drop");
    list.reload();
    surface[超级列表框1].current_row = 1;

    // Answering No must leave the store as it was; the question is the one thing shown.
    dialogs.answer_yes = false;
    list.deleteCurrentCard(dialogs);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"question: 是否删除密保卡：[Game]-[drop]？"}));
    EXPECT_EQ(store.loadAllCards().value().size(), 2u);

    dialogs.answer_yes = true;
    list.deleteCurrentCard(dialogs);
    EXPECT_EQ(dialogs.shown.back(), "information: 密保卡：[Game]-[drop] 已经被删除！");
    // The list has reloaded itself after the deletion, with no call from the test.
    ASSERT_EQ(surface.rows(超级列表框1).size(), 1u);
    EXPECT_EQ(surface.rows(超级列表框1)[0][2], "keep");

    // Cleared so that an empty record proves that not even the question was asked.
    dialogs.shown.clear();
    surface[超级列表框1].current_row = -1;
    list.deleteCurrentCard(dialogs);  // no row: nothing
    EXPECT_TRUE(dialogs.shown.empty());
}

// Typing in the list jumps to a row by its ID text, as a list that holds its own texts does.
TEST_F(MainPanels, TheListFindsRowsByTheirIdText) {
    for (int i = 0; i < 12; ++i) addCard("T", "a" + std::to_string(i));
    list.reload();
    // Rows 0 to 11 hold the IDs 1 to 12. Prefix "1" from row 1 finds ID 10 in row 9; without
    // prefix the whole ID must match. "10" from row 10 has already passed row 9, so it is found
    // only by wrapping. An empty prefix fits the starting row itself.
    const struct {
        std::string_view text;
        int start;
        bool prefix, wrap;
        int row;
    } cases[] = {
        {"1", 0, true, false, 0},    {"1", 1, true, false, 9},     {"1", 12, true, true, 0},
        {"12", 0, true, false, 11},  {"1", 0, false, false, 0},    {"10", 10, false, false, -1},
        {"10", 10, false, true, 9},  {"7", 8, true, false, -1},    {"", 5, true, false, 5},
        {"x", 0, true, true, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindRow(list, c.text, c.start, c.prefix, c.wrap), c.row) << c.text << " from " << c.start;
    }
    // With no rows a wrapping search must still end.
    list.clear();
    EXPECT_EQ(FindRow(list, "1", 0, true, true), -1);
}

TEST_F(MainPanels, ASelectedCardIsAnsweredAndTheButtonTogglesToRequery) {
    addCard("QQ", "sample", "1111-2222");
    list.reload();
    // Starts from the disabled state, so that the checks below prove the selection enabled the
    // panel.
    query.disable(kNoCardCaption);
    selectRow(0);
    EXPECT_TRUE(surface[分组框3].enabled);
    EXPECT_EQ(surface[分组框3].text, "密保查询-密保卡ID：1");
    EXPECT_EQ(surface[密保帐号].text, "sample");
    EXPECT_EQ(surface[密保序列号].text, "1111-2222");

    surface[编辑框4].text = "A1";
    surface[编辑框5].text = "B2";
    surface[编辑框6].text = "C3";
    query.onQueryButton();
    // Each answer is followed by two line breaks, the last one included.
    EXPECT_EQ(surface[标签4].text, "13\r\n\r\n15\r\n\r\n55\r\n\r\n");
    EXPECT_EQ(query.answerText(), surface[标签4].text);  // what the typer types
    EXPECT_EQ(surface[按钮2].text, kRequeryCaption);

    // The panel knows it has answered; the button's caption is only shown.
    surface[按钮2].text = "";
    // The second press starts a new query instead of answering again: it empties the boxes and
    // puts the resting text and caption back.
    query.onQueryButton();
    EXPECT_EQ(surface[编辑框4].text, "");
    EXPECT_EQ(surface[标签4].text, lookup::kEmptyResultText);
    EXPECT_EQ(query.answerText(), lookup::kEmptyResultText);
    EXPECT_EQ(surface[按钮2].text, kQueryCaption);

    // Moving to no row disables the panel and keeps the card's texts in view.
    selectRow(-1);
    EXPECT_FALSE(surface[分组框3].enabled);
    EXPECT_EQ(surface[分组框3].text, kNoCardCaption);
    EXPECT_EQ(surface[密保帐号].text, "sample");
}

TEST_F(MainPanels, FailingQueriesReportAndKeepTheQueryState) {
    addCard("QQ", "sample");
    list.reload();
    selectRow(0);

    surface[编辑框4].text = "A1";
    // A letter without a digit is refused as malformed; the message names the second point and the
    // focus goes to its box for correction.
    surface[编辑框5].text = "B";
    surface[编辑框6].text = "C3";
    query.onQueryButton();
    EXPECT_EQ(dialogs.shown.back(), "error: 第二坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)");
    EXPECT_EQ(surface.focused, std::string(编辑框5));

    surface[编辑框5].text = "B2";
    surface[编辑框6].text = "Z9";
    std::string shown_beside_the_error;
    std::string answer_beside_the_error;
    // The error box is modal, so the state beside it can be seen only from inside the call. The
    // two answers found before Z9 failed are on view while it is open, and are gone once it
    // closes.
    dialogs.while_error_shown = [&] {
        shown_beside_the_error = surface[标签4].text;
        answer_beside_the_error = query.answerText();
    };
    query.onQueryButton();
    EXPECT_EQ(shown_beside_the_error, "13\r\n\r\n15\r\n\r\n");
    EXPECT_EQ(answer_beside_the_error, shown_beside_the_error);
    EXPECT_EQ(surface[标签4].text, lookup::kEmptyResultText);
    EXPECT_EQ(query.answerText(), lookup::kEmptyResultText);
    // Still the query caption: a failed query does not count as answered, so the next press
    // queries again.
    EXPECT_EQ(surface[按钮2].text, kQueryCaption);
}

TEST_F(MainPanels, ARowWhoseCardIsGoneIsReportedAndLeavesThePanelDisabled) {
    addCard("QQ", "vanishing");
    list.reload();
    (void)surface.rows(超级列表框1);  // drawn, as a row is before it is clicked
    // The list has already read this row's texts, which is how the message can name a card that
    // the store no longer has.
    ASSERT_TRUE(store.deleteCard(1).ok());
    selectRow(0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // rfind from position 0 tests the beginning alone and leaves the rest of the message open.
    EXPECT_EQ(dialogs.shown[0].rfind("error: 密保卡：[QQ]-[vanishing]", 0), 0u);
    EXPECT_FALSE(surface[分组框3].enabled);
    EXPECT_EQ(surface[分组框3].text, kNoCardCaption);
}

TEST_F(MainPanels, TheAdvanceTimerMovesTheFocusToTheLastFilledStep) {
    // Each box is tested for itself and a later filled one wins, so A1 with C3 goes to the button
    // past the empty second box. A single character is not a filled step and moves nothing.
    const struct {
        std::string first, second, third, focus;
    } cases[] = {
        {"A1", "", "", std::string(编辑框5)},
        {"A1", "B2", "", std::string(编辑框6)},
        {"A1", "B2", "C3", std::string(按钮2)},
        {"A1", "", "C3", std::string(按钮2)},  // the tests are independent
        {"A", "", "", "none"},
    };
    for (const auto& c : cases) {
        // A marker that no control bears, so a case without a focus call can be told from one that
        // sets the focus again.
        surface.focused = "none";
        surface[编辑框4].text = c.first;
        surface[编辑框5].text = c.second;
        surface[编辑框6].text = c.third;
        query.onAdvanceTimer();
        EXPECT_EQ(surface.focused, c.focus) << c.first << "," << c.second << "," << c.third;
    }
}

TEST_F(MainPanels, TheMouseKeyboardWritesIntoItsTargetWithinTheBoxLimit) {
    addCard("QQ", "sample");
    list.reload();
    selectRow(0);
    keyboard.toggle();
    EXPECT_TRUE(surface[鼠标键盘].visible);
    EXPECT_EQ((PanelOrigin{surface[鼠标键盘].x, surface[鼠标键盘].y}), (PanelOrigin{315, 56}));

    keyboard.pressKey('B');
    keyboard.pressKey('2');
    // No box was focused by hand: selecting the card made the first one the target.
    EXPECT_EQ(surface[编辑框4].text, "B2");
    EXPECT_EQ(surface.focused, std::string(编辑框4));

    query.onCoordinateFocused(编辑框5);  // the focus moved on
    // Four keys for a box that takes three characters: the 7 is dropped and A10 stays.
    for (char key : {'A', '1', '0', '7'}) keyboard.pressKey(key);
    EXPECT_EQ(surface[编辑框5].text, "A10");  // a full box takes nothing more
    keyboard.backspace();
    EXPECT_EQ(surface[编辑框5].text, "A1");
    keyboard.clearTarget();
    EXPECT_EQ(surface[编辑框5].text, "");
    EXPECT_EQ(surface[编辑框4].text, "B2");
    // Backspace on an empty target does nothing and does not reach back into the previous box.
    keyboard.backspace();
    EXPECT_EQ(surface[编辑框5].text, "");

    // A new selection hides the keyboard and points it at the first box again.
    selectRow(0);
    EXPECT_FALSE(surface[鼠标键盘].visible);
    EXPECT_EQ(keyboard.target(), std::string_view(编辑框4));
}

TEST_F(MainPanels, CopyPutsTheBoxOnTheClipboardAndSaysSo) {
    // No card has been selected yet, so the box is empty and neither a message nor a copy follows.
    query.copyAccount();  // empty: nothing
    EXPECT_TRUE(dialogs.shown.empty());
    addCard("QQ", "abc", "9-9");
    list.reload();
    selectRow(0);
    query.copyAccount();
    EXPECT_EQ(dialogs.clipboard, "abc");
    EXPECT_EQ(dialogs.shown.back(), "information: 密保帐号：abc 复制到剪辑板！");
    query.copySerial();
    EXPECT_EQ(dialogs.clipboard, "9-9");
    EXPECT_EQ(dialogs.shown.back(), "information: 密保序列号：9-9 复制到剪辑板！");
}

TEST(WithoutLastCharacter, TakesADoubleByteCharacterWhole) {
    EXPECT_EQ(WithoutLastCharacter("B12"), "B1");
    EXPECT_EQ(WithoutLastCharacter(""), "");
    // In GBK 中 takes two bytes; removing just one would leave half a character behind the A.
    EXPECT_EQ(WithoutLastCharacter("A中"), "A");
}

}  // namespace
}  // namespace ui
