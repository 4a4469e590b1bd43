/*
 * Prepares a run directory through the command line tool, starts the program in it and works its
 * main window from outside. start() fills `program` and `window`, which the other methods use
 * unchecked, so it has to succeed first. Reads go through the list and the labels; message boxes
 * pass through expectOpenBox, which checks them, and answer, which closes them, with expectBox
 * joining the two. The narrow-text overloads only convert and hand on.
 */
#include "program_session.h"

#include "ui/main/main_controls.h"

namespace uitest {

namespace ids = ui::main_controls;

// Needs a running test, as GoogleTest has no current test info outside one; a fixture's
// constructor is early enough. "Set/Suite.Name/0" becomes "Set-Suite.Name-0".
std::wstring TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) c = c == '/' ? '-' : c;
    return Wide(name);
}

::testing::AssertionResult SeedCards(const RunDirectory& run, const std::vector<SeedCard>& cards) {
    // Stops at the first card refused; the cards before it stay in the database.
    for (const SeedCard& card : cards) {
        const int code = run.runCardsTool({L"add", L"--create-type", L"--type", Wide(card.type), L"--account",
                                           Wide(card.account), L"--serial", Wide(card.serial), L"--grid", Wide(card.grid)});
        if (code != 0) {
            return ::testing::AssertionFailure() << "tessaro-cards did not add " << Utf8FromWide(Wide(card.account))
                                                 << ": exit code " << code;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramSession::start(const std::vector<SeedCard>& cards, Front front) {
    // The cards go in before the program starts, so its first reading of the database already
    // finds them.
    if (auto seeded = SeedCards(run, cards); !seeded) return seeded;
    program.emplace(run);
    window = program->waitForMainWindow();
    if (!window) return ::testing::AssertionFailure() << "no main window";
    if (front == Front::Bring) ::SetForegroundWindow(window);
    return ::testing::AssertionSuccess();
}

HWND ProgramSession::list() const { return control(ids::超级列表框1); }

std::vector<std::wstring> ProgramSession::listedAccounts() const {
    std::vector<std::wstring> accounts;
    // Three columns are read because the account stands in the third.
    for (const auto& row : ListViewRows(list(), 3)) accounts.push_back(row[2]);
    return accounts;
}

void ProgramSession::selectRow(int row) {
    const auto rows = ListViewRows(list(), 1);
    // The cast turns a negative row into a huge number, so this one check refuses both ends of the
    // range.
    ASSERT_LT(static_cast<std::size_t>(row), rows.size());
    const std::wstring caption = Wide("密保查询-密保卡ID：") + rows[static_cast<std::size_t>(row)][0];
    ClickListRow(list(), row);
    // The selection alone is not enough: the caption with the row's ID, from its first column,
    // shows that the panel has followed.
    ASSERT_TRUE(WaitUntil([&] { return ListViewSelectedRow(list()) == row && text(ids::分组框3) == caption; }));
}

void ProgramSession::press(const std::vector<WORD>& keys) {
    ::SetForegroundWindow(window);
    WaitUntil([&] { return ::GetForegroundWindow() == window; });
    PressKeys(keys);
}

MessageBoxInfo ProgramSession::expectOpenBox(const std::wstring& text, MessageBoxInfo::Icon icon, const char* title) {
    const std::string expected = Utf8FromWide(text);
    auto box = program->waitForMessageBox();
    EXPECT_TRUE(box) << "no box; expected " << expected;
    // The null window in this empty record is what stops expectBox at its assertion.
    if (!box) return {};
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->icon, icon) << expected;
    if (title) {
        EXPECT_EQ(box->title, Wide(title)) << expected;
    } else if (usual_box_title) {
        EXPECT_EQ(box->title, Wide(*usual_box_title)) << expected;
    }
    return *box;
}

MessageBoxInfo ProgramSession::expectOpenBox(const std::string& text, MessageBoxInfo::Icon icon, const char* title) {
    return expectOpenBox(Wide(text), icon, title);
}

void ProgramSession::expectBox(const std::wstring& text, MessageBoxInfo::Icon icon, int button, const char* title) {
    const MessageBoxInfo box = expectOpenBox(text, icon, title);
    ASSERT_TRUE(box.window);
    answer(box, button);
}

void ProgramSession::expectBox(const std::string& text, MessageBoxInfo::Icon icon, int button, const char* title) {
    expectBox(Wide(text), icon, button, title);
}

void ProgramSession::answer(const MessageBoxInfo& box, int button) {
    AnswerMessageBox(box, button);
    // Until the box is gone, the next wait for a message box could find this one again.
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box.window); }));
}

}  // namespace uitest
