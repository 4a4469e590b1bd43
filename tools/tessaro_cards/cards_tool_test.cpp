// The card tool's commands one by one: reading, adding, usage, damaged files, and the
// built program itself.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TESSARO_CARDS_PROGRAM
#include <sys/wait.h>
#endif

#include "base/codepage936.h"
#include "build_settings.h"
#include "cards_tool_fixture.h"
#include "jet/testing/damaged_files.h"
#include "jet/tools/template_builder.h"

namespace cardtool {
namespace {

// Expected cells come from kSampleGrid, which has 4 rows of 6. With "across" the letter is the
// column, so F4 is the sixth cell of row 4, 32. With "down" the letter is the row, so B5 is the
// fifth cell of row 2, 45. That is why E1 is out of range in one orientation and G1 in the other.
// The coordinates are checked in order: an empty first one is reported before a malformed second
// one.
TEST_F(CardsToolTest, QueryPrintsWhatTheQueryPanelShows) {
    addSample("across", "across");
    addSample("down", "down");
    const struct {
        std::string account;
        std::vector<std::string> coordinates;
        int code;
        std::string out;
        std::string err;
    } cases[] = {
        {"across", {"A1", "B2", "C3"}, kExitOk, "13\n15\n55\n", ""},
        {"across", {"a1", "f4", "C3"}, kExitOk, "13\n32\n55\n", ""},  // the panel's boxes write capitals
        {"down", {"B5", "D6", "A1"}, kExitOk, "45\n32\n13\n", ""},
        {"across", {"A1", "B5", "C3"}, kExitProblem, "", U8(u8"数字(行)[B5]坐标超出范围，请您检查或重新编辑！\n")},
        {"across", {"G1", "B2", "C3"}, kExitProblem, "", U8(u8"字母(列)[G1]坐标超出范围，请您检查或重新编辑！\n")},
        {"down", {"A1", "B2", "E1"}, kExitProblem, "", U8(u8"字母(行)[E1]坐标超出范围，请您检查或重新编辑！\n")},
        {"down", {"", "B", "C3"}, kExitProblem, "",
         U8(u8"请输入第一坐标点！(格式为： 字母+数字 例如 A1 B2 C3)\n")},
        {"down", {"A1", "B", "C3"}, kExitProblem, "",
         U8(u8"第二坐标点输入有误！(格式为： 字母+数字 例如 A1 B2 C3)\n")},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"query", c.account};
        args.insert(args.end(), c.coordinates.begin(), c.coordinates.end());
        const ToolRun run = tool(args);
        EXPECT_EQ(run.code, c.code) << c.coordinates[0];
        // One bad coordinate withholds the other answers too: A1 is valid in the B5 case, yet
        // nothing is printed.
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// The cases add one option at a time, which pins the order of the checks: type, account, serial,
// grid. An unknown type is refused unless --create-type is given, and the editor's own prompt text
// counts as no account.
TEST_F(CardsToolTest, AddChecksAsTheEditorDoesAndCreatesTheDatabaseOnlyForAGoodCard) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"add"}, U8(u8"tessaro-cards: 请选择密保类型！（如果没有可以自己创建！）\n")},
        {{"add", "--type", "t"}, U8(u8"tessaro-cards: 请选择密保类型！（如果没有可以自己创建！）\n")},
        {{"add", "--type", "t", "--create-type", "--account", U8(u8"请输入密保卡帐号或其他标题！")},
         U8(u8"tessaro-cards: 请输入密保帐号！\n")},
        {{"add", "--type", "t", "--create-type", "--account", "a"}, U8(u8"tessaro-cards: 请输入密保序列号！\n")},
        {{"add", "--type", "t", "--create-type", "--account", "a", "--serial", "1"},
         U8(u8"tessaro-cards: 请输入密保卡内容。(请按格式添加您的密保卡内容)\n")},
        {{"add", "--type", "", "--create-type"}, U8(u8"tessaro-cards: 不能创建空类型！\n")},
        {{"add", "--type", "t", "--create-type", "--account", U8(u8"한"), "--serial", "1", "--grid", "1"},
         "tessaro-cards: --account: the character U+D55C has no form in code page 936\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = tool(c.args);
        EXPECT_EQ(run.code, kExitProblem);
        EXPECT_EQ(run.err, c.err);
        // The cases share one folder, so a database created by any refused card would show here.
        EXPECT_FALSE(fs::exists(folder_ / "cards.mdb"));
    }

    addSample("Main", "across");
    // "MAIN" collides with the stored "Main": accounts are compared without regard to case.
    const ToolRun again = tool({"add", "--type", U8(u8"网游"), "--account", "MAIN", "--serial", "1", "--grid", "1"});
    EXPECT_EQ(again.code, kExitProblem);
    EXPECT_EQ(again.err, U8(u8"tessaro-cards: 帐号/标题： [MAIN]已经存在！\n"));
    // The type is stored now, so it needs no --create-type.
    const ToolRun other = tool({"add", "--type", U8(u8"网游"), "--account", "Other", "--serial", "2", "--grid", "1"});
    EXPECT_EQ(other.code, kExitOk) << other.err;
    EXPECT_EQ(other.out, U8(u8"密保卡添加成功。\n"));
    const ToolRun list = tool({"list"});
    // The second card has ID 2, so the refused one in between used up no number.
    EXPECT_EQ(list.out, U8(u8"1\t网游\tMain\n2\t网游\tOther\n"));
}

// A missing database is a problem, exit code 1, and reading commands must not create one as a side
// effect.
TEST_F(CardsToolTest, ReadingCommandsNeedADatabaseAndUsageErrorsExitWithTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list"}, {"show", "a"}, {"query", "a", "A1", "B2", "C3"}, {"export", path("out.csv")}}) {
        const ToolRun run = tool(args);
        EXPECT_EQ(run.code, kExitProblem) << args[0];
        EXPECT_EQ(run.err, "tessaro-cards: no card database at " + path("cards.mdb") + "\n");
    }
    EXPECT_FALSE(fs::exists(folder_ / "cards.mdb"));
    EXPECT_FALSE(fs::exists(folder_ / "out.csv"));
    // These run while there is still no database, so code 2 shows that usage is judged before the
    // file is looked for. They cover an unknown command, missing operands, an unknown option, a
    // value that is not allowed and an option without its value.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"frobnicate"}, {"show"}, {"query", "a", "A1"}, {"list", "--bogus"}, {"add", "--orientation", "up"},
             {"list", "--password"}}) {
        EXPECT_EQ(tool(args).code, kExitUsage) << args[0];
    }
    addSample("a", "across");
    // A wrong password is well-formed usage, so it ends with code 1 and not 2.
    EXPECT_EQ(tool({"list", "--password", "wrong"}).code, kExitProblem);
    EXPECT_EQ(tool({"show", "nobody"}).err, "tessaro-cards: no card with the account nobody\n");
}


// The four files fail at two stages. The cut-off file and the plain text cannot be opened as a
// database; the file with zeroed table pages and the one without card tables do open, and fail
// when the cards are read.
TEST_F(CardsToolTest, ADamagedFileIsAReportedProblemForEveryReadingCommand) {
    addSample("a", "across");
    // A good database serves as raw material: its bytes are cut short for one case and have the
    // pages of mb_data zeroed for another.
    const jet::Bytes filled = [&] {
        const std::string bytes = ReadBytes(folder_ / "cards.mdb");
        return jet::Bytes(bytes.begin(), bytes.end());
    }();
    const auto password = base::cp936::ToUtf16(build_settings::kDatabasePassword);
    const auto zeroed = jet::testing::WithTablePagesZeroed(filled, password, "mb_data");
    ASSERT_TRUE(zeroed.ok()) << zeroed.status().message();
    const auto no_card_tables = jet::BuildTemplate(password, {});
    ASSERT_TRUE(no_card_tables.ok());
    const std::string text = "not a database";
    const struct {
        const char* name;
        jet::Bytes bytes;
        std::string reason;  // how the message starts
    } files[] = {
        {"truncated.mdb", jet::Bytes(filled.begin(), filled.begin() + 5000), "cannot open the card database "},
        {"text.mdb", jet::Bytes(text.begin(), text.end()), "cannot open the card database "},
        {"zeroed.mdb", zeroed.value(), "cannot read the card database "},
        {"tables.mdb", no_card_tables.value(), "cannot read the card database "},
    };
    for (const auto& file : files) {
        writeBytes(file.name, file.bytes);
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"list"}, {"show", "a"}, {"query", "a", "A1", "B2", "C3"}, {"export", path("out.csv")}}) {
            SCOPED_TRACE(std::string(file.name) + " " + args[0]);
            const ToolRun run = tool(args, file.name);
            EXPECT_EQ(run.code, kExitProblem);
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(run.err.starts_with("tessaro-cards: " + file.reason + path(file.name) + ": ")) << run.err;
            // The right-hand side is the length of the message with nothing after the last colon,
            // so the tool must add a reason of its own.
            EXPECT_GT(run.err.size(), ("tessaro-cards: " + file.reason + path(file.name) + ": \n").size());
            EXPECT_FALSE(fs::exists(folder_ / "out.csv"));  // no backup that silently lacks cards
        }
    }
    // The reason is spelled out once in full; the loop above only checks that there is one.
    EXPECT_EQ(tool({"list"}, "tables.mdb").err,
              "tessaro-cards: cannot read the card database " + path("tables.mdb") + ": no table named mb_data\n");
}

#ifdef TESSARO_CARDS_PROGRAM
// The built program, run in a folder of its own: the default database file there,
// UTF-8 arguments and output, and the exit codes.
TEST_F(CardsToolTest, TheBuiltProgramWorksOnTheDefaultFileInItsFolder) {
    // cd comes first because the default database name is relative, so the file lands in the
    // test's folder. Each call overwrites out.txt and err.txt, so they have to be read before the
    // next run.
    const auto run = [&](const std::string& args) {
        const std::string command = "cd '" + folder_.string() + "' && '" TESSARO_CARDS_PROGRAM "' " + args +
                                    " > out.txt 2> err.txt";
        // system returns a wait status, from which WEXITSTATUS takes the program's exit code.
        const int status = std::system(command.c_str());
        return WEXITSTATUS(status);
    };
    EXPECT_EQ(run("list"), kExitProblem);
    EXPECT_EQ(run("--bogus"), kExitUsage);
    EXPECT_EQ(run("add --type '" + U8(u8"网游") + "' --create-type --account '" + U8(u8"主号") +
                  "' --serial 1 --grid '" + kSampleGrid + "'"),
              kExitOk);
    // No --db was given, so this is the built-in default name.
    EXPECT_TRUE(fs::exists(folder_ / "orbelsoft1.mdb"));
    EXPECT_EQ(run("query '" + U8(u8"主号") + "' A1 B2 C3"), kExitOk);
    EXPECT_EQ(ReadBytes(folder_ / "out.txt"), "13\n15\n55\n");
    EXPECT_EQ(run("query '" + U8(u8"主号") + "' A1 B2 Z3"), kExitProblem);
    // Z would be column 26 of 6. The message calls the letter a column, which shows that a card
    // added without --orientation is stored as "across".
    EXPECT_EQ(ReadBytes(folder_ / "err.txt"), U8(u8"字母(列)[Z3]坐标超出范围，请您检查或重新编辑！\n"));
}
#endif

}  // namespace
}  // namespace cardtool
