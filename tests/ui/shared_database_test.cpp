// The card database shared with other programs: the command line beside the running
// program, another program holding the file at start, and cards that cannot be read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/codepage936.h"
#include "build_settings.h"
#include "cards_tool.h"
#include "editor_driver.h"
#include "jet/testing/damaged_files.h"
#include "program_session.h"
#include "store/card_store.h"

namespace uitest {
namespace {

// Tests match this as a prefix: it ends with a line break, and the engine's own reason follows on
// the next line. Wide decodes the bytes as code page 936.
const std::wstring kDatabaseInUse = Wide("数据库加载失败！\r\n数据库正被其他程序使用，请关闭该程序后再试。\r\n");
const std::wstring kCardListNotRead = Wide("密保卡列表读取失败！\r\n");
const std::wstring kDefaultTitle = Wide("信息：");
constexpr char kInUse[] = "tessaro-cards: the card database is in use by another program: ";

// What one command gave back: the value returned by RunCardsTool, not a process exit code, and the
// two streams apart.
struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Each test gets a folder named after itself with one seeded card. The program and the command
// line are both pointed at the database in that folder.
class SharedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // Semicolons part the rows and hyphens the columns: A1 is 13, B1 is 15, A2 is 99 and B2 is
        // 15. A failure here is fatal, so the test body does not run without its card.
        ASSERT_TRUE(SeedCards(run, {{"QQ", "first", "1234", "13-15;99-15"}}));
    }

    // The command line's own code, run in this process: another program than tessaro.exe.
    ToolRun tool(std::vector<std::string> args) const {
        // args is a copy, so callers can go on using theirs. The option goes in front of the
        // command name.
        args.insert(args.begin(), {"--db", database()});
        std::ostringstream out, err;
        const int code = cardtool::RunCardsTool(args, out, err);
        return {code, out.str(), err.str()};
    }

    std::string database() const { return Utf8FromWide(run.file(L"orbelsoft1.mdb")); }

    RunDirectory run{TestName()};
};

TEST_F(SharedDatabase, TheCommandLineReadsBesideTheRunningProgramAndWritesOnlyWithoutIt) {
    const std::string csv = "kind,type,account,serial,orientation,letters,grid\r\ncard,QQ,second,1,across,A,1\r\n";
    // A well-formed file: the import near the end accepts it, so the earlier refusal can only come
    // from the database being in use.
    run.writeFile(L"more.csv", csv);
    Program program(run);
    HWND main_window = program.waitForMainWindow();
    ASSERT_TRUE(main_window);

    const ToolRun list = tool({"list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, "1\tQQ\tfirst\n");
    EXPECT_EQ(tool({"query", "first", "A1", "B2", "A2"}).out, "13\n15\n99\n");
    EXPECT_EQ(tool({"export", Utf8FromWide(run.file(L"backup.csv"))}).code, 0);
    EXPECT_NE(run.readFile(L"backup.csv").find("card,QQ,first,1234,"), std::string::npos);

    // The two commands that would change the database. Reading commands succeed above while the
    // same program is running.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"add", "--type", "QQ", "--account", "new", "--serial", "1", "--grid", "1"},
             {"import", Utf8FromWide(run.file(L"more.csv"))}}) {
        const ToolRun refused = tool(args);
        EXPECT_EQ(refused.code, 1) << args[0];
        EXPECT_TRUE(refused.err.starts_with(kInUse)) << refused.err;
    }
    EXPECT_EQ(tool({"list"}).out, "1\tQQ\tfirst\n");  // nothing was written

    ::PostMessageW(main_window, WM_CLOSE, 0, 0);
    // The import must wait for the process to end, as it would be refused while the program still
    // has the database.
    ASSERT_EQ(program.waitForExit(), 0u);
    const ToolRun imported = tool({"import", Utf8FromWide(run.file(L"more.csv"))});
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(tool({"list"}).out, "1\tQQ\tfirst\n2\tQQ\tsecond\n");
}

TEST_F(SharedDatabase, AStartWhileAnotherProgramWritesTheFileSaysSo) {
    // Held by the test's own process until the test ends. It is declared before the program, so it
    // is destroyed after it and the file stays in use throughout.
    store::CardStore other;
    ASSERT_TRUE(other.open(database(), build_settings::kDatabasePassword).ok());
    Program program(run);
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text.starts_with(kDatabaseInUse)) << Utf8FromWide(box->text);
    EXPECT_GT(box->text.size(), kDatabaseInUse.size());  // and the engine's own words
    EXPECT_EQ(box->title, kDefaultTitle);
    EXPECT_EQ(box->icon, MessageBoxInfo::Icon::Error);
    AnswerMessageBox(*box, IDOK);
    EXPECT_EQ(program.waitForExit(), 0u);
}

TEST_F(SharedDatabase, CardsThatCannotBeReadAreNoEmptyStore) {
    const std::string bytes = run.readFile(L"orbelsoft1.mdb");
    // Only the pages of this table are damaged. The database still opens, and the failure comes
    // later, when the cards are read.
    const auto damaged = jet::testing::WithTablePagesZeroed(jet::Bytes(bytes.begin(), bytes.end()),
                                                            base::cp936::ToUtf16(build_settings::kDatabasePassword),
                                                            "mb_data");
    ASSERT_TRUE(damaged.ok()) << damaged.status().message();
    run.writeFile(L"orbelsoft1.mdb", std::string(damaged->begin(), damaged->end()));

    Program program(run);
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text.starts_with(kCardListNotRead)) << Utf8FromWide(box->text);
    EXPECT_GT(box->text.size(), kCardListNotRead.size());
    EXPECT_EQ(box->title, kDefaultTitle);
    EXPECT_EQ(box->icon, MessageBoxInfo::Icon::Error);
    AnswerMessageBox(*box, IDOK);
    // Unlike a database that does not open, unreadable cards do not end the program: the main
    // window follows the message.
    HWND main_window = program.waitForMainWindow();
    ASSERT_TRUE(main_window);
    // The list has no rows either way, so this panel is what would wrongly tell the user that the
    // store is empty.
    EXPECT_FALSE(EmptyStorePanelShown(main_window));
    EXPECT_TRUE(CardListRows(main_window).empty());
    // The command line gives the reason too.
    const ToolRun list = tool({"list"});
    EXPECT_EQ(list.code, 1);
    EXPECT_TRUE(list.err.starts_with("tessaro-cards: cannot read the card database ")) << list.err;
}

}  // namespace
}  // namespace uitest
