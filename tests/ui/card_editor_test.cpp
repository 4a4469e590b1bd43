// The card editor and the card types, driven through the whole program from outside:
// opened by the main window's add and edit commands, its boxes answered as a user would.
#include <gtest/gtest.h>

#include <string>

#include "editor_driver.h"
#include "program_session.h"
#include "ui/editor/card_editor_controls.h"

namespace uitest {
namespace {

namespace ids = ui::card_editor_controls;
using Icon = MessageBoxInfo::Icon;
using Texts = std::vector<std::wstring>;

// The letters box is left untouched in the adding test, so this is the text stored then: 26
// letters with one comma between neighbours and none at the ends.
const std::wstring kStartLetters = L"A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z";
// What 按钮2 puts into the grid box. The comparisons are exact, so the rows are joined by CR LF and
// the last row has no line end.
const std::wstring kExampleGrid = L"13-15-23-45-55-82\r\n99-15-21-16-45-33\r\n72-33-55-66-88-99\r\n31-54-1-45-8-32";

// Fixture that holds both sides of a test: the running program, driven through its windows, and
// its database file. Tests fill the file before start() and read it back after stop(), while what
// happens in between is judged by the windows alone.
class CardEditor : public ProgramTest {
protected:
    // The editor's boxes come under several titles; their texts and icons tell them apart.
    CardEditor() { usual_box_title.reset(); }

    // Sends the command and waits for the editor to appear. Callers assert the returned handle
    // before using it, because each later control lookup goes through it.
    HWND openEditor(EditorCommand command) {
        SendCardCommand(window, command);
        return WaitForEditor(*program);
    }

    // Opens the editor on the list row whose account is `account`.
    HWND editCard(const std::wstring& account) {
        // The edit command carries no account, so the row must be selected in the list before the
        // command is sent. Column 2 of a row is the account, and the size test keeps a shorter row
        // from being indexed there.
        const auto rows = CardListRows(window);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].size() > 2 && rows[row][2] == account) {
                SelectCardListRow(window, static_cast<int>(row));
                return openEditor(EditorCommand::Edit);
            }
        }
        // ADD_FAILURE records the failure but does not leave the function, and the fatal macros
        // cannot be used in one that returns a value. The null handle then stops the caller at its
        // own ASSERT_TRUE.
        ADD_FAILURE() << "no list row with that account";
        return nullptr;
    }

    // The same button saves in both modes. Only its caption differs: when a card is edited it
    // reads 编辑密保卡.
    void save(HWND editor) { ClickControl(editor, ids::添加密保卡.id); }

    // Ends the program so that its database can be read.
    void stop() {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        // The close message is only posted, so this wait is what guarantees that the process has
        // ended before a test opens the database. A nonzero exit code counts as a failure too.
        EXPECT_EQ(program->waitForExit(), 0u);
    }

    // Built on `run`, which belongs to the base class and so exists before this member does.
    CardFile file{run};
};

// Walks the checks of one save in their order: type, account, serial, grid, then the duplicate
// account. Each step fills just the field the last box asked for, so the next save gets exactly
// one check further.
TEST_F(CardEditor, FailedChecksComeInOrderEmptyThePromptsAndKeepTheWindowOpen) {
    // This card supplies the single type in the combo box and the account that the last check
    // collides with.
    ASSERT_TRUE(file.addCard("网游", "Main"));
    ASSERT_TRUE(start());
    HWND editor = openEditor(EditorCommand::Add);
    ASSERT_TRUE(editor);
    EXPECT_EQ(WindowText(editor), Wide("添加密保卡"));
    EXPECT_EQ(ComboEntries(editor, ids::类型列表.id), Texts{Wide("网游")});
    // A type exists but none is preselected, which is what lets the first save fail on the type.
    EXPECT_EQ(ComboSelection(editor, ids::类型列表.id), -1);
    // The main window stays disabled as long as the editor is open.
    EXPECT_FALSE(::IsWindowEnabled(window));

    // Polls instead of looking once, since the focus may arrive a little after the box has been
    // answered.
    const auto focus_moves_to = [&](int id) {
        return WaitUntil([&] { return FocusedControl(editor) == Control(editor, id); });
    };
    save(editor);
    expectBox("请选择密保类型！（如果没有可以自己创建！）", Icon::Error);
    EXPECT_TRUE(focus_moves_to(ids::类型列表.id));
    SelectComboEntry(editor, ids::类型列表.id, 0);
    save(editor);
    expectBox("请输入密保帐号！", Icon::Error);
    EXPECT_EQ(ControlText(editor, ids::密保帐号.id), L"");
    EXPECT_TRUE(focus_moves_to(ids::密保帐号.id));

    SetControlText(editor, ids::密保帐号.id, L"main");  // stored as "Main": the store ignores case
    save(editor);
    expectBox("请输入密保序列号！", Icon::Error);
    EXPECT_EQ(ControlText(editor, ids::密保序列号.id), L"");
    EXPECT_TRUE(focus_moves_to(ids::密保序列号.id));

    SetControlText(editor, ids::密保序列号.id, L"1");
    save(editor);
    expectBox("请输入密保卡内容。(请按格式添加您的密保卡内容)", Icon::Error);
    EXPECT_TRUE(focus_moves_to(ids::密保卡内容.id));

    SetControlText(editor, ids::密保卡内容.id, L"1-2");
    save(editor);
    // The box quotes the account as typed, "main", not as stored, "Main". This check comes last,
    // once the four fields have passed.
    expectBox("帐号/标题： [main]已经存在！", Icon::Error);
    EXPECT_TRUE(::IsWindowVisible(editor));
    EXPECT_EQ(ControlText(editor, ids::密保帐号.id), L"main");

    // 按钮4 leaves the editor without saving: the window goes, the main window is enabled again, no
    // box follows, and the file still holds its one card.
    ClickControl(editor, ids::按钮4.id);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(editor); }));
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(window) != 0; }));
    // Proving that no box comes costs the full second, so it is done once, after the windows have
    // settled.
    EXPECT_FALSE(program->waitForMessageBox(1s));
    stop();
    EXPECT_EQ(file.cards().size(), 1u);
}

// Follows a first card from an absent database to the stored record: create a type, fill the
// fields, save, look at the list in the running program, then end it and read the file.
TEST_F(CardEditor, ANewTypeIsSelectedAndASuccessfulAddReloadsTheListAndHidesTheEmptyStorePanel) {
    ASSERT_TRUE(start());  // no database yet: the program makes an empty one
    EXPECT_TRUE(EmptyStorePanelShown(window));
    HWND editor = openEditor(EditorCommand::Add);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(ComboEntries(editor, ids::类型列表.id).empty());

    ClickControl(editor, ids::新建类型.id);
    HWND input = WaitForInputBox(*program);
    ASSERT_TRUE(input);
    EXPECT_EQ(WindowText(input), Wide("新建类型"));
    // The entry field is looked up by its window class among the direct children of the input box,
    // so no control id is needed.
    HWND entry = ::FindWindowExW(input, nullptr, L"Edit", nullptr);
    ::SendMessageW(entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide("网游").c_str()));
    ClickControl(input, IDOK);
    expectBox("新建类型完毕！", Icon::Information);
    EXPECT_EQ(ComboEntries(editor, ids::类型列表.id), Texts{Wide("网游")});
    // The new type is already selected, so the save below passes the type check without a
    // selection by the test.
    EXPECT_EQ(ComboSelection(editor, ids::类型列表.id), 0);

    SetControlText(editor, ids::密保帐号.id, Wide("主号"));
    SetControlText(editor, ids::密保序列号.id, L"0001-0002");
    ClickControl(editor, ids::按钮2.id);
    // Waits for the grid to arrive before saving, because a save that met an empty grid box would
    // be refused.
    EXPECT_TRUE(WaitUntil([&] { return ControlText(editor, ids::密保卡内容.id) == kExampleGrid; }));
    ::SendMessageW(Control(editor, ids::单选框2.id), BM_CLICK, 0, 0);
    save(editor);
    expectBox("密保卡添加成功。", Icon::Information);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(editor); }));

    // Read while the program is still running, so the row proves that the list was reloaded by the
    // save and not by a restart. Column 1 is the type, column 2 the account.
    const auto rows = CardListRows(window);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Wide("网游"));
    EXPECT_EQ(rows[0][2], Wide("主号"));
    EXPECT_FALSE(EmptyStorePanelShown(window));

    stop();
    const auto cards = file.cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].serial, "0001-0002");
    EXPECT_EQ(Wide(cards[0].content), kExampleGrid);
    // The second radio button, clicked above, is stored as this word.
    EXPECT_EQ(cards[0].orientation, "纵向字母");
    EXPECT_EQ(Wide(cards[0].letters), kStartLetters);
}

// Runs the type list through refusals, a cancelled entry, two additions and deletions down to an
// empty list, and checks the entries and the selection after the changes.
TEST_F(CardEditor, TypesRefuseEmptyAndStoredNamesAndDeletionSelectsTheLastEntry) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    ASSERT_TRUE(start());
    HWND editor = openEditor(EditorCommand::Add);
    ASSERT_TRUE(editor);
    // Creates a type through the input box and closes it with `button`. The ASSERT inside leaves
    // only this lambda, not the test, so a missing input box shows up again in the checks that
    // follow a call.
    const auto create_type = [&](const std::string& name, int button) {
        ClickControl(editor, ids::新建类型.id);
        HWND input = WaitForInputBox(*program);
        ASSERT_TRUE(input);
        ::SendMessageW(::FindWindowExW(input, nullptr, L"Edit", nullptr), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(Wide(name).c_str()));
        ClickControl(input, button);
        // The result is not checked: the wait just gives the input box time to go before the
        // caller looks for the next box.
        WaitUntil([&] { return !::IsWindow(input); });
    };

    create_type("", IDOK);
    expectBox("不能创建空类型！", Icon::Error);
    create_type("网游", IDOK);
    expectBox("类型： 网游 已经存在！", Icon::Error);
    // A name was typed, but cancelling drops it: no box appears and the list stays as it was.
    create_type("银行", IDCANCEL);
    EXPECT_FALSE(program->waitForMessageBox(1s));
    EXPECT_EQ(ComboEntries(editor, ids::类型列表.id), Texts{Wide("网游")});
    create_type("银行", IDOK);
    expectBox("新建类型完毕！", Icon::Information);
    EXPECT_EQ(ComboEntries(editor, ids::类型列表.id), (Texts{Wide("网游"), Wide("银行")}));
    // The new entry went to the end, index 1, and the selection moved to it.
    EXPECT_EQ(ComboSelection(editor, ids::类型列表.id), 1);

    // Index -1 clears the selection, so the delete button has nothing to act on and reports that.
    SelectComboEntry(editor, ids::类型列表.id, -1);
    ClickControl(editor, ids::删除类型.id);
    expectBox("错误命令，请选择要删除的类型。", Icon::Error);

    SelectComboEntry(editor, ids::类型列表.id, 0);
    ClickControl(editor, ids::删除类型.id);
    // Answering No leaves both entries, and the next click asks the same question again.
    expectBox("是否删除类型：网游？", Icon::Question, IDNO);
    EXPECT_EQ(ComboEntries(editor, ids::类型列表.id).size(), 2u);

    ClickControl(editor, ids::删除类型.id);
    expectBox("是否删除类型：网游？", Icon::Question, IDYES);
    expectBox("类型： 网游 已经删除！", Icon::Information);
    EXPECT_EQ(ComboEntries(editor, ids::类型列表.id), Texts{Wide("银行")});
    // Deleting entry 0 of two leaves one, and that last entry, now index 0, is selected. After the
    // next deletion nothing is left and the selection reads -1.
    EXPECT_EQ(ComboSelection(editor, ids::类型列表.id), 0);

    ClickControl(editor, ids::删除类型.id);
    expectBox("是否删除类型：银行？", Icon::Question, IDYES);
    expectBox("类型： 银行 已经删除！", Icon::Information);
    EXPECT_TRUE(ComboEntries(editor, ids::类型列表.id).empty());
    EXPECT_EQ(ComboSelection(editor, ids::类型列表.id), -1);

    ClickControl(editor, ids::按钮4.id);
    stop();
    EXPECT_TRUE(file.types().empty());
    EXPECT_EQ(file.cards().size(), 1u);  // a card keeps its deleted type
}

// Covers the duplicate check in edit mode: the account of another card is refused, while a new
// name is accepted and changes the same record.
TEST_F(CardEditor, EditingRefusesAnotherCardsAccountAndARenameKeepsTheId) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    ASSERT_TRUE(file.addCard("网游", "Second"));
    ASSERT_TRUE(start());
    const auto before = CardListRows(window);
    ASSERT_EQ(before.size(), 2u);
    HWND editor = editCard(L"Main");
    ASSERT_TRUE(editor);
    // Edit mode changes the caption of the save button but not the window title, which still
    // speaks of adding.
    EXPECT_EQ(ControlText(editor, ids::添加密保卡.id), Wide("编辑密保卡"));
    EXPECT_EQ(WindowText(editor), Wide("添加密保卡"));
    EXPECT_EQ(ControlText(editor, ids::密保帐号.id), L"Main");
    // addCard was given neither serial nor grid here, so these are its default values as the
    // editor shows them.
    EXPECT_EQ(ControlText(editor, ids::密保序列号.id), L"1234-5678");
    EXPECT_EQ(ControlText(editor, ids::密保卡内容.id), L"11-12\r\n21-22");

    // Differs from the stored "Second" only in case, and still counts as that card's account.
    SetControlText(editor, ids::密保帐号.id, L"second");
    save(editor);
    expectBox("帐号/标题： [second]已经存在！", Icon::Error);
    EXPECT_TRUE(::IsWindowVisible(editor));

    SetControlText(editor, ids::密保帐号.id, L"Renamed");
    save(editor);
    expectBox("密保卡编辑成功。", Icon::Information);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(editor); }));
    const auto after = CardListRows(window);
    ASSERT_EQ(after.size(), 2u);
    // Column 0, the id, must survive the rename. The other row is compared whole, so a change that
    // touched the wrong card would be noticed.
    EXPECT_EQ(after[0][0], before[0][0]);
    EXPECT_EQ(after[0][2], L"Renamed");
    EXPECT_EQ(after[1], before[1]);
}


// Saving without a change must be neutral: the card is read before the start and after the exit,
// and the two are compared as a whole.
TEST_F(CardEditor, AnUnchangedSaveReadsBackTheSameCard) {
    // The grid rows are given with a semicolon between them but read back with line breaks. The
    // final false selects the second orientation, as the checked 单选框2 below confirms.
    ASSERT_TRUE(file.addCard("网游", "Main", "1234-5678", "11-12;21-22", false));
    const auto stored = file.cards();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_TRUE(start());
    HWND editor = editCard(L"Main");
    ASSERT_TRUE(editor);
    EXPECT_EQ(::SendMessageW(Control(editor, ids::单选框2.id), BM_GETCHECK, 0, 0), BST_CHECKED);
    save(editor);
    expectBox("密保卡编辑成功。", Icon::Information);
    stop();
    const auto saved = file.cards();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].serial, "1234-5678");
    EXPECT_EQ(saved[0].content, "11-12\r\n21-22");
    // Covers the fields not checked one by one above, such as the type and the account.
    EXPECT_EQ(saved[0], stored[0]);
}

// Opens a card whose orientation matches neither choice and whose type is also the start of an
// earlier type, then shows that a save writes what the editor displayed.
TEST_F(CardEditor, AnUnknownOrientationOpensAsDownAndTheTypeIsTheFirstThatBeginsWithTheCards) {
    ASSERT_TRUE(file.addCard("BankPro", "Other"));
    ASSERT_TRUE(file.addCard("bank", "Card"));
    ASSERT_TRUE(file.setOrientation("Card", "其他"));
    ASSERT_TRUE(start());
    HWND editor = editCard(L"Card");
    ASSERT_TRUE(editor);
    EXPECT_EQ(ComboEntries(editor, ids::类型列表.id), (Texts{L"BankPro", L"bank"}));
    // The card's type is "bank" and an equal entry stands at index 1, but "BankPro" at index 0
    // begins with the same letters when case is ignored, and the first such entry wins.
    EXPECT_EQ(ComboSelection(editor, ids::类型列表.id), 0);
    EXPECT_EQ(::SendMessageW(Control(editor, ids::单选框1.id), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(::SendMessageW(Control(editor, ids::单选框2.id), BM_GETCHECK, 0, 0), BST_CHECKED);
    save(editor);
    expectBox("密保卡编辑成功。", Icon::Information);
    stop();
    const auto cards = file.cards();
    ASSERT_EQ(cards.size(), 2u);
    // cards[1] is the card added second. Nothing was edited, yet the save stores the displayed
    // choices: the orientation word replaces 其他 and the type becomes "BankPro".
    EXPECT_EQ(cards[1].orientation, "纵向字母");
    EXPECT_EQ(cards[1].type, "BankPro");
}

TEST_F(CardEditor, LetterButtonsHelpAndExample) {
    ASSERT_TRUE(start());
    HWND editor = openEditor(EditorCommand::Add);
    ASSERT_TRUE(editor);
    ClickControl(editor, ids::按钮3.id);
    // 按钮3 puts a comma between neighbouring characters, and commas already there count as
    // characters. "A,B" therefore becomes "A,,,B", and the starting letters get three commas
    // between each pair.
    std::wstring tripled = L"A";
    for (wchar_t letter = L'B'; letter <= L'Z'; ++letter) tripled += std::wstring(L",,,") + letter;
    EXPECT_TRUE(WaitUntil([&] { return ControlText(editor, ids::坐标字母串框.id) == tripled; }));

    SetControlText(editor, ids::坐标字母串框.id, L"ABC");
    ClickControl(editor, ids::按钮3.id);
    EXPECT_TRUE(WaitUntil([&] { return ControlText(editor, ids::坐标字母串框.id) == L"A,B,C"; }));
    ClickControl(editor, ids::按钮1.id);
    // 按钮1 adds a single comma, here at the end of "A,B,C".
    EXPECT_TRUE(WaitUntil([&] { return ControlText(editor, ids::坐标字母串框.id) == L"A,B,C,"; }));

    // Typed first to show that the example replaces the content of the grid box and is not
    // appended to it.
    SetControlText(editor, ids::密保卡内容.id, L"typed");
    ClickControl(editor, ids::按钮2.id);
    EXPECT_TRUE(WaitUntil([&] { return ControlText(editor, ids::密保卡内容.id) == kExampleGrid; }));

    ClickControl(editor, ids::坐标字母串钮.id);
    // The box is answered by hand because its long text is checked in two places only: the first
    // sentence, 22 characters with its full stop, and a later heading that starts on its own line.
    auto help = AnswerNextBox(*program);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, Wide("帮助"));
    EXPECT_EQ(help->icon, Icon::None);
    EXPECT_EQ(help->buttons, std::vector<int>{IDOK});
    EXPECT_EQ(help->text.substr(0, 22), Wide("坐标字母串，是用户自定义密保卡字母排序功能。"));
    EXPECT_NE(help->text.find(Wide("\r\n全部分割（按钮）：")), std::wstring::npos);
}

TEST_F(CardEditor, ASerialTheStoreCannotHoldIsReportedAndEverythingTypedStays) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    ASSERT_TRUE(start());
    HWND editor = openEditor(EditorCommand::Add);
    ASSERT_TRUE(editor);
    // With 128 characters the serial is filled in, and the other fields are valid with a new
    // account. The save thus passes the checks in the window and fails at the store.
    const std::wstring serial(128, L'7');
    SelectComboEntry(editor, ids::类型列表.id, 0);
    SetControlText(editor, ids::密保帐号.id, L"Long");
    SetControlText(editor, ids::密保序列号.id, serial);
    SetControlText(editor, ids::密保卡内容.id, L"1-2");
    save(editor);
    expectBox("密保卡添加失败。", Icon::Error);
    // After the failure the editor stays open with its fields and selected type intact, so the
    // user can correct the serial and save again. No row was added to the list.
    EXPECT_TRUE(::IsWindowVisible(editor));
    EXPECT_EQ(ControlText(editor, ids::密保帐号.id), L"Long");
    EXPECT_EQ(ControlText(editor, ids::密保序列号.id), serial);
    EXPECT_EQ(ControlText(editor, ids::密保卡内容.id), L"1-2");
    EXPECT_EQ(ComboSelection(editor, ids::类型列表.id), 0);
    EXPECT_EQ(CardListRows(window).size(), 1u);
}

// The orientation picture shows while the mouse is over a choice and goes once the mouse
// moves over the free area or over the picture itself, whatever control lies beneath it.
TEST_F(CardEditor, TheOrientationPictureGoesWhenTheMouseMovesOntoIt) {
    ASSERT_TRUE(start());
    HWND editor = openEditor(EditorCommand::Add);
    ASSERT_TRUE(editor);
    HWND picture = Control(editor, ids::图片框1.id);
    // Moves the mouse to the centre of a control. The bounds are read at each call, which matters
    // for the picture because its place changes with the choice.
    const auto over = [&](int id) {
        const RECT bounds = ClientBounds(Control(editor, id));
        MoveMouseTo(editor, {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
    };
    const struct {
        int button;
        POINT picture_at;  // under the button, 10 to the right
    } cases[] = {{ids::单选框1.id, {98, 155}}, {ids::单选框2.id, {180, 155}}};
    // Each round ends with the picture hidden, so the next one again starts from a hidden picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        over(c.button);
        ASSERT_TRUE(WaitUntil([&] { return IsShown(picture); }));
        // Read only once the picture is shown. The expected left edge is 98 for the first choice
        // and 180 for the second, so the picture must have moved between the rounds.
        const RECT shown = ClientBounds(picture);
        EXPECT_EQ(shown.left, c.picture_at.x);
        EXPECT_EQ(shown.top, c.picture_at.y);
        // Over the picture, which lies over the grid box: it goes.
        over(ids::图片框1.id);
        EXPECT_TRUE(WaitUntil([&] { return !IsShown(picture); }));
    }
    // Over the free area.
    over(ids::单选框1.id);
    // The picture has to be visible again first, or the check for its going would pass without
    // proving anything.
    ASSERT_TRUE(WaitUntil([&] { return IsShown(picture); }));
    MoveMouseTo(editor, {300, 150});
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(picture); }));
}

}  // namespace
}  // namespace uitest
