/*
 * Tests the card editor's decisions without a real window. The fixture joins a CardEditor to an
 * in-memory store, a recording form and recording dialogs; tests set the form's fields as a user
 * would, call the editor, then inspect what was shown, focused, stored or closed. Cards pass
 * through the store, so most cases also check what a save leaves behind there. Two plain tests at
 * the end cover the picture arithmetic and the serial box's typing filter.
 */
#include "ui/editor/card_editor.h"

#include <gtest/gtest.h>

#include "cards/security_card.h"
#include "store/testing/mem_card_store.h"
#include "ui/editor/testing/recording_form.h"

namespace ui {
namespace {

using lookup::LetterOrientation;
using testing::RecordingDialogs;
using testing::RecordingForm;
using testing::ShownBox;

class CardEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives the list index 0 for 网游 and 1 for Bank, which the tests use as selections.
        for (const char* type : {"网游", "Bank"}) ASSERT_TRUE(data.store.insertType(type).ok());
    }

    // A card stored as the editor stores it.
    cards::SecurityCard storeCard(std::string account, std::string type = "网游",
                                  std::string orientation = "横向字母") {
        // account is copied rather than moved because the lookup below needs it again.
        const cards::SecurityCard card{std::nullopt, std::move(type), account, "1234-5678",
                                       std::move(orientation), "11-12\r\n21-22", "A,B"};
        EXPECT_TRUE(data.store.insertCard(card).ok());
        // Returns the card as the store reads it back, so tests can compare its id and values with
        // a later read.
        return data.store.findCardsByAccount(account).value().back();
    }

    void fillIn(std::string account, std::string serial = "0001-0002", std::string grid = "1-2\r\n3-4") {
        // Writes straight into the recorded form, so no typing filter applies. It also selects 网游;
        // a test that wants another type must set it afterwards.
        form.selected = 0;
        form.texts[EditorBox::Account] = std::move(account);
        form.texts[EditorBox::Serial] = std::move(serial);
        form.texts[EditorBox::Content] = std::move(grid);
    }

    // Takes the same route as opening the window: look the card up, then fill the form. A failed
    // ASSERT_TRUE leaves only this helper, not the calling test.
    void startEditing(const std::string& account) {
        auto card = CardEditor::FindCardToEdit(data.store, dialogs, account);
        ASSERT_TRUE(card);
        editor.startEditing(*card);
    }

    store::testing::MemCardStore data;
    RecordingForm form;
    RecordingDialogs dialogs;
    int reloads = 0;
    // Declared last because it binds references to the members above, which must be built before
    // it and destroyed after it.
    CardEditor editor{form, dialogs, data.store, [this] { ++reloads; }};
};

// Each step repairs just the field the last save complained about, which proves the order of the
// checks: type, account, serial, content.
TEST_F(CardEditorTest, FailedChecksShowTheirMessageEmptyAPromptAndFocusTheBox) {
    editor.startAdding();
    EXPECT_EQ(form.types, (std::vector<std::string>{"网游", "Bank"}));
    EXPECT_EQ(form.selected, -1);

    editor.save();  // untouched window
    EXPECT_EQ(dialogs.last(), (ShownBox{"error", "请选择密保类型！（如果没有可以自己创建！）", ""}));
    EXPECT_EQ(form.focused, "type");

    form.selected = 1;
    editor.save();
    EXPECT_EQ(dialogs.last().text, "请输入密保帐号！");
    EXPECT_EQ(form.texts[EditorBox::Account], "");
    EXPECT_EQ(form.focused, "account");

    form.texts[EditorBox::Account] = "me";
    editor.save();
    EXPECT_EQ(dialogs.last().text, "请输入密保序列号！");
    EXPECT_EQ(form.texts[EditorBox::Serial], "");
    EXPECT_EQ(form.focused, "serial");

    form.texts[EditorBox::Serial] = "1";
    // Cleared so that the focus expected below can only come from this save.
    form.focused.clear();
    editor.save();
    EXPECT_EQ(dialogs.last().text, "请输入密保卡内容。(请按格式添加您的密保卡内容)");
    EXPECT_EQ(form.focused, "content");

    // Four saves give exactly four boxes, and none of them wrote a card, closed the form or
    // reloaded the list.
    EXPECT_EQ(dialogs.shown.size(), 4u);
    EXPECT_TRUE(data.store.loadAllCards().value().empty());
    EXPECT_FALSE(form.closed);
    EXPECT_EQ(reloads, 0);
}

TEST_F(CardEditorTest, ANewCardIsStoredScrambledThenTheListReloadsAndTheWindowCloses) {
    editor.startAdding();
    fillIn("主号 ", "0001-0002", "13-15\r\n99-15");
    // Must follow fillIn, which selects index 0.
    form.selected = 1;
    form.checked = LetterOrientation::Down;
    // An empty letter box is no obstacle: the letters are not part of the checked input.
    form.texts[EditorBox::Letters] = "";
    editor.save();
    // Comparing the whole list also proves that no other box was shown.
    EXPECT_EQ(dialogs.shown, (std::vector<ShownBox>{{"information", "密保卡添加成功。", ""}}));
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(form.closed);

    const auto cards = data.store.loadAllCards().value();
    ASSERT_EQ(cards.size(), 1u);
    const cards::SecurityCard& card = cards[0];
    EXPECT_EQ(card.type, "Bank");
    EXPECT_EQ(card.account, "主号 ");  // untrimmed
    EXPECT_EQ(card.serial, "0001-0002");
    EXPECT_EQ(card.content, "13-15\r\n99-15");
    EXPECT_EQ(card.orientation, "纵向字母");
    EXPECT_EQ(card.letters, "");
}

// Covers two different refusals: the account check stops "MAIN" because "Main" is stored, while
// the long serial passes the checks and is turned down by the store's insert.
TEST_F(CardEditorTest, AnAccountAlreadyStoredOrARefusedInsertKeepsTheWindowOpenAsTyped) {
    storeCard("Main");
    editor.startAdding();
    const struct {
        std::string account;
        std::string serial;
        std::string message;
    } cases[] = {
        {"MAIN", "1", "帐号/标题： [MAIN]已经存在！"},
        // 128 bytes scramble to more than the column holds.
        {"other", std::string(128, '1'), "密保卡添加失败。"},
    };
    for (const auto& c : cases) {
        fillIn(c.account, c.serial);
        form.focused = "account";
        editor.save();
        EXPECT_EQ(dialogs.last(), (ShownBox{"error", c.message, ""}));
        EXPECT_EQ(form.texts[EditorBox::Account], c.account);
        EXPECT_EQ(form.texts[EditorBox::Serial], c.serial);
        EXPECT_EQ(form.focused, "account");  // the focus stays
        EXPECT_FALSE(form.closed);
    }
    // Only the card stored at the start is left, so neither attempt wrote anything.
    EXPECT_EQ(data.store.loadAllCards().value().size(), 1u);
    EXPECT_EQ(reloads, 0);
}

TEST_F(CardEditorTest, EditingFillsTheFormFromTheStoredCard) {
    // An orientation text that the editor itself does not write, to see how it is read.
    storeCard("Main", "网游", "something else");
    startEditing("main");  // the list's text may differ in case
    EXPECT_EQ(form.save_caption, "编辑密保卡");
    EXPECT_EQ(form.selected, 0);
    EXPECT_EQ(form.texts[EditorBox::Account], "Main");
    EXPECT_EQ(form.texts[EditorBox::Serial], "1234-5678");
    EXPECT_EQ(form.texts[EditorBox::Content], "11-12\r\n21-22");
    EXPECT_EQ(form.texts[EditorBox::Letters], "A,B");
    // Any stored orientation but the across text opens as down, and is saved so.
    EXPECT_EQ(form.checked, LetterOrientation::Down);
    // Nothing was changed by hand, yet the stored orientation becomes the down text, because save
    // writes the text of the checked button.
    editor.save();
    EXPECT_EQ(data.store.findCardsByAccount("Main").value().at(0).orientation, "纵向字母");
}

// Pins both the prefix rule and the choice of the first match.
TEST_F(CardEditorTest, TheTypeIsPreselectedByTheFirstEntryThatBeginsWithItInAnyCase) {
    for (const char* type : {"bankPro", "网游2"}) ASSERT_TRUE(data.store.insertType(type).ok());
    // Types in store order: 网游, Bank, bankPro, 网游2.
    const struct {
        std::string card_type;
        int selected;
    } cases[] = {{"BANKP", 2}, {"bank", 1}, {"网游", 0}, {"网游2", 3}, {"Gone", -1}, {"网游22", -1}};
    // "BANKP" is longer than Bank, so it moves on to bankPro at 2; "bank" fits both and stops at
    // 1. "网游2" passes over the shorter 网游 and finds 3, while "网游22" is longer than either entry
    // and selects nothing.
    for (const auto& c : cases) {
        // A new form for each row, so a selection left by an earlier row cannot satisfy the check.
        RecordingForm fresh;
        CardEditor opened(fresh, dialogs, data.store, {});
        // The type is part of the account to give each row an account of its own.
        cards::SecurityCard card = storeCard("card " + c.card_type, c.card_type);
        opened.startEditing(card);
        EXPECT_EQ(fresh.selected, c.selected) << c.card_type;
    }
}

TEST_F(CardEditorTest, EditingKeepsTheIdAndRefusesOnlyAnotherCardsAccount) {
    const auto original = storeCard("Main");
    storeCard("Second");
    startEditing("Main");

    // Differs from the stored "Second" only in case and still counts as another card's account.
    form.texts[EditorBox::Account] = "second";
    editor.save();
    EXPECT_EQ(dialogs.last(), (ShownBox{"error", "帐号/标题： [second]已经存在！", ""}));
    EXPECT_FALSE(form.closed);

    // The same editor saves again after the refusal, so the id set on opening must have survived
    // it.
    form.texts[EditorBox::Account] = "Renamed";
    editor.save();
    EXPECT_EQ(dialogs.last(), (ShownBox{"information", "密保卡编辑成功。", ""}));
    EXPECT_TRUE(form.closed);
    EXPECT_EQ(reloads, 1);
    const auto renamed = data.store.findCardsByAccount("Renamed").value();
    ASSERT_EQ(renamed.size(), 1u);
    // The same id under the new account, with the old account gone and still two cards, shows that
    // the row was replaced and not added.
    EXPECT_EQ(renamed[0].id, original.id);
    EXPECT_TRUE(data.store.findCardsByAccount("Main").value().empty());
    EXPECT_EQ(data.store.loadAllCards().value().size(), 2u);
}

TEST_F(CardEditorTest, SavingAnUnchangedCardReadsBackTheSameValuesAndOnlyCaseChangesOfItsOwnAccountPass) {
    const auto original = storeCard("Main");
    startEditing("Main");
    editor.save();
    EXPECT_EQ(dialogs.last(), (ShownBox{"information", "密保卡编辑成功。", ""}));
    const auto saved = data.store.findCardsByAccount("Main").value().at(0);
    // Compares the whole card, so the id, orientation text and letters must survive the round trip
    // too.
    EXPECT_EQ(saved, original);

    // A second form and editor, because the first form is already closed. The empty callback shows
    // that a save works without a list to reload.
    RecordingForm again;
    CardEditor reopened(again, dialogs, data.store, {});
    reopened.startEditing(saved);
    // Equal to the stored "Main" but for case; it passes because the match is the edited card
    // itself.
    again.texts[EditorBox::Account] = "MAIN";
    reopened.save();
    EXPECT_EQ(dialogs.last().text, "密保卡编辑成功。");
    EXPECT_EQ(data.store.loadAllCards().value().at(0).account, "MAIN");
}

TEST_F(CardEditorTest, ARefusedUpdateKeepsTheWindowOpen) {
    storeCard("Main");
    startEditing("Main");
    // Long enough for the store to refuse the update although the checks let it through.
    form.texts[EditorBox::Serial] = std::string(128, '2');
    editor.save();
    EXPECT_EQ(dialogs.last(), (ShownBox{"error", "密保卡编辑失败。", ""}));
    EXPECT_FALSE(form.closed);
    EXPECT_EQ(reloads, 0);
    // The stored card keeps its old serial after the refused update.
    EXPECT_EQ(data.store.findCardsByAccount("Main").value().at(0).serial, "1234-5678");
}

TEST_F(CardEditorTest, ACardThatIsGoneIsReportedAndNotOpened) {
    EXPECT_FALSE(CardEditor::FindCardToEdit(data.store, dialogs, "Nobody"));
    EXPECT_EQ(dialogs.last().kind, "error");
    // Only the bracketed account is looked for, leaving the rest of the wording free.
    EXPECT_NE(dialogs.last().text.find("[Nobody]"), std::string::npos);
}

TEST_F(CardEditorTest, LetterButtonsHelpAndExample) {
    editor.startAdding();
    form.texts[EditorBox::Letters] = "AB";
    editor.appendSeparator();
    EXPECT_EQ(form.texts[EditorBox::Letters], "AB,");
    EXPECT_EQ(form.focused, "letters");
    EXPECT_TRUE(form.caret_at_end);

    const struct {
        std::string before, after;
    } separations[] = {
        {"ABC", "A,B,C"},
        {"A,B", "A,,,B"},
        {"", ""},
        {"X", "X"},
        {"汉", "\xBA,\xBA"},  // a double-byte character splits like two letters
        {std::string(cards::kDefaultLetters), ""},
    };
    // The row with the default letters has an empty expectation, because its result is built in
    // the loop. Those are 26 letters and 25 commas, 51 bytes, which become 101: 26 letters with
    // three commas in each of the 25 gaps.
    for (const auto& c : separations) {
        form.texts[EditorBox::Letters] = c.before;
        editor.separateAllLetters();
        if (c.before == cards::kDefaultLetters) {
            // Every separator is tripled.
            std::string tripled;
            for (char letter = 'A'; letter <= 'Z'; ++letter) tripled += std::string(letter == 'A' ? "" : ",,,") + letter;
            EXPECT_EQ(form.texts[EditorBox::Letters], tripled);
        } else {
            EXPECT_EQ(form.texts[EditorBox::Letters], c.after) << c.before;
        }
    }

    editor.showLettersHelp();
    EXPECT_EQ(dialogs.last(),
              (ShownBox{"plain",
                        "坐标字母串，是用户自定义密保卡字母排序功能。\r\n一般密保卡无需修改，某些特定密保卡可以自行修改。"
                        "\r\n\r\n注意：\r\n    修改时按顺序填写完卡中全部字母坐标即可，无需填满26个英文字母。"
                        "\r\n    修改时请使用逗号(英文逗号 , )分割字母。\r\n"
                        "\r\n分割（按钮）：可以在当前光标位置插入一个分隔符。"
                        "\r\n全部分割（按钮）：可以一次性把所以字母串填写进入，然后全部统一添加分隔符。",
                        "帮助"}));

    // Shows that the example replaces typed content instead of being added to it.
    form.texts[EditorBox::Content] = "typed";
    editor.showExampleGrid();
    EXPECT_EQ(form.texts[EditorBox::Content],
              "13-15-23-45-55-82\r\n99-15-21-16-45-33\r\n72-33-55-66-88-99\r\n31-54-1-45-8-32");
}

TEST_F(CardEditorTest, TheIllustrationFollowsTheMouseOnlyThroughTheFreeArea) {
    using Shown = RecordingForm::Illustration;
    // The picture stands 10 to the right of the button's left edge and directly below it; the next
    // button lies 82 further right, hence 98 and later 180 at the same height.
    editor.onMouseOverOrientationButton(LetterOrientation::Across);
    EXPECT_EQ(form.illustration, (Shown{LetterOrientation::Across, 98, 155}));
    editor.onMouseOverOrientationButton(LetterOrientation::Down);  // straight across: unchanged
    EXPECT_EQ(form.illustration, (Shown{LetterOrientation::Across, 98, 155}));
    editor.onMouseOverFreeArea();
    EXPECT_FALSE(form.illustration);
    editor.onMouseOverOrientationButton(LetterOrientation::Down);
    EXPECT_EQ(form.illustration, (Shown{LetterOrientation::Down, 180, 155}));
}

TEST(FitPicture, KeepsProportionsInsideTheBoxAndNeverEnlarges) {
    const struct {
        int width, height;
        DesignedBounds fitted;
    } cases[] = {
        {143, 119, {0, 4, 96, 80}},
        {143, 118, {0, 4, 96, 79}},
        {50, 176, {35, 0, 25, 88}},
        {40, 20, {28, 34, 40, 20}},
        {0, 10, {48, 44, 0, 0}},
    };
    // In a 96x88 box, 143x119 is limited by width and 50x176 by height, where (4400+88)/176 gives
    // 25. 143x118 comes to 79 high and leaves 9 rows, 4 of them above. 40x20 fits already and is
    // only centred, and a zero width gives an empty picture at the middle.
    for (const auto& c : cases) EXPECT_EQ(FitPicture(c.width, c.height, 96, 88), c.fitted) << c.width << "x" << c.height;
}

TEST(SerialBox, AcceptsDigitsDashAndControlKeysWhileTyping) {
    // The ends of the digit range, the dash, Backspace and Ctrl+V.
    for (wchar_t typed : {L'0', L'9', L'-', L'\b', L'\x16'}) EXPECT_TRUE(SerialBoxAcceptsCharacter(typed)) << int(typed);
    // "/" and ":" are the direct neighbours of 0 and 9, and the space is the first character after
    // the control range. The last two are digits outside ASCII, which are refused as well.
    for (wchar_t typed : {L'a', L' ', L'/', L':', L'\x0661', L'\xFF11'})
        EXPECT_FALSE(SerialBoxAcceptsCharacter(typed)) << int(typed);
}

}  // namespace
}  // namespace ui
