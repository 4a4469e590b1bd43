#include "cards_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "build_settings.h"
#include "lookup/card_grid.h"
#include "store/card_store.h"
#include "store/content_scrambler.h"

namespace cards {
namespace {

namespace fs = std::filesystem;

// u8"" literals are UTF-8 (the command line); plain literals are code page 936.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::string kSampleGrid = "13-15-23-45-55-82;99-15-21-16-45-33;72-33-55-66-88-99;31-54-1-45-8-32";

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test works in a folder of its own, on real database files.
class CardsToolTest : public ::testing::Test {
protected:
    CardsToolTest() {
        std::random_device seed;
        folder_ = fs::temp_directory_path() / ("tessaro-cards-" + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    ~CardsToolTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    ToolRun tool(std::vector<std::string> args, const std::string& db = "cards.mdb") {
        args.insert(args.begin(), {"--db", path(db)});
        std::ostringstream out, err;
        const int code = RunCardsTool(args, out, err);
        return {code, out.str(), err.str()};
    }

    void addSample(const std::string& account, const std::string& orientation, const std::string& db = "cards.mdb") {
        const ToolRun run = tool({"add", "--type", U8(u8"网游"), "--create-type", "--account", account, "--serial",
                              "1234-5678", "--orientation", orientation, "--grid", kSampleGrid},
                             db);
        ASSERT_EQ(run.code, kExitOk) << run.err;
    }

    fs::path folder_;
};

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
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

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
        EXPECT_FALSE(fs::exists(folder_ / "cards.mdb"));
    }

    addSample("Main", "across");
    const ToolRun again = tool({"add", "--type", U8(u8"网游"), "--account", "MAIN", "--serial", "1", "--grid", "1"});
    EXPECT_EQ(again.code, kExitProblem);
    EXPECT_EQ(again.err, U8(u8"tessaro-cards: 帐号/标题： [MAIN]已经存在！\n"));
    // The type is stored now, so it needs no --create-type.
    const ToolRun other = tool({"add", "--type", U8(u8"网游"), "--account", "Other", "--serial", "2", "--grid", "1"});
    EXPECT_EQ(other.code, kExitOk) << other.err;
    EXPECT_EQ(other.out, U8(u8"密保卡添加成功。\n"));
    const ToolRun list = tool({"list"});
    EXPECT_EQ(list.out, U8(u8"1\t网游\tMain\n2\t网游\tOther\n"));
}

TEST_F(CardsToolTest, ReadingCommandsNeedADatabaseAndUsageErrorsExitWithTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list"}, {"show", "a"}, {"query", "a", "A1", "B2", "C3"}, {"export", path("out.csv")}}) {
        const ToolRun run = tool(args);
        EXPECT_EQ(run.code, kExitProblem) << args[0];
        EXPECT_EQ(run.err, "tessaro-cards: no card database at " + path("cards.mdb") + "\n");
    }
    EXPECT_FALSE(fs::exists(folder_ / "cards.mdb"));
    EXPECT_FALSE(fs::exists(folder_ / "out.csv"));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"frobnicate"}, {"show"}, {"query", "a", "A1"}, {"list", "--bogus"}, {"add", "--orientation", "up"},
             {"list", "--password"}}) {
        EXPECT_EQ(tool(args).code, kExitUsage) << args[0];
    }
    addSample("a", "across");
    EXPECT_EQ(tool({"list", "--password", "wrong"}).code, kExitProblem);
    EXPECT_EQ(tool({"show", "nobody"}).err, "tessaro-cards: no card with the account nobody\n");
}

TEST_F(CardsToolTest, CardsRoundTripThroughExportAndImportIntoAFreshDatabase) {
    addSample(U8(u8"主号,\"一\""), "across");
    ASSERT_EQ(tool({"add", "--type", "b", "--create-type", "--account", "x", "--serial", "9", "--orientation", "down",
                    "--letters", "", "--grid", "1--2;;3"})
                  .code,
              kExitOk);
    ASSERT_EQ(tool({"export", path("a.csv")}).code, kExitOk);
    // An existing file is kept unless asked.
    EXPECT_EQ(tool({"export", path("a.csv")}).code, kExitProblem);

    const ToolRun imported = tool({"import", path("a.csv")}, "fresh.mdb");
    ASSERT_EQ(imported.code, kExitOk) << imported.err;
    EXPECT_EQ(imported.out, "created the card database " + path("fresh.mdb") + "\nimported 2 types and 2 cards, skipped 0\n");
    ASSERT_EQ(tool({"export", path("b.csv")}, "fresh.mdb").code, kExitOk);
    EXPECT_EQ(ReadBytes(folder_ / "b.csv"), ReadBytes(folder_ / "a.csv"));

    // Byte for byte through the store as well, not only through the tool's own reading.
    store::CardStore original, copy;
    ASSERT_TRUE(original.open(path("cards.mdb"), build_settings::kDatabasePassword));
    ASSERT_TRUE(copy.open(path("fresh.mdb"), build_settings::kDatabasePassword));
    const auto before = original.loadAllCards();
    const auto after = copy.loadAllCards();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].type, before[i].type);
        EXPECT_EQ(after[i].account, before[i].account);
        EXPECT_EQ(after[i].orientation, before[i].orientation);
        EXPECT_EQ(after[i].letters, before[i].letters);
        EXPECT_EQ(store::ContentScrambler::unscramble(after[i].serial), store::ContentScrambler::unscramble(before[i].serial));
        EXPECT_EQ(store::ContentScrambler::unscramble(after[i].content), store::ContentScrambler::unscramble(before[i].content));
    }
    EXPECT_EQ(copy.loadTypes(), original.loadTypes());
    copy.close();  // one writer at a time

    // Importing again skips every type and account.
    const ToolRun again = tool({"import", path("a.csv")}, "fresh.mdb");
    EXPECT_EQ(again.code, kExitOk);
    EXPECT_EQ(again.out, "imported 0 types and 0 cards, skipped 4\n");
    EXPECT_NE(again.err.find("line 8: account x already exists, skipped"), std::string::npos) << again.err;
}

TEST_F(CardsToolTest, AFileWithABadRecordWritesNothing) {
    addSample("kept", "across");
    const std::string before = ReadBytes(folder_ / "cards.mdb");
    {
        std::ofstream csv(folder_ / "bad.csv", std::ios::binary);
        csv << "kind,type,account,serial,orientation,letters,grid\r\n"
               "card,t,new1,1,across,A,1\r\n"
               "card,t,new2,,across,A,1\r\n"
               "card,t,new3,1,across,A,1\r\n"
               "card,t,new4,1,up,A,1\r\n";
    }
    for (const char* db : {"cards.mdb", "missing.mdb"}) {
        const ToolRun run = tool({"import", path("bad.csv")}, db);
        EXPECT_EQ(run.code, kExitProblem);
        EXPECT_EQ(run.err, U8(u8"line 3: 请输入密保序列号！\n"
                              u8"line 5: column orientation: must be across, down, 横向字母 or 纵向字母\n"
                              u8"tessaro-cards: nothing imported\n"));
    }
    EXPECT_EQ(ReadBytes(folder_ / "cards.mdb"), before);
    EXPECT_FALSE(fs::exists(folder_ / "missing.mdb"));
}

TEST_F(CardsToolTest, TheProgramAndTheToolReadEachOthersCards) {
    addSample("tool", "down");
    store::CardStore program;
    ASSERT_TRUE(program.open(path("cards.mdb"), build_settings::kDatabasePassword));
    // What the query panel does on selection and query.
    const auto found = program.findCardsByAccount("TOOL");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(store::ContentScrambler::unscramble(found[0].serial), "1234-5678");
    EXPECT_EQ(found[0].type, "网游");
    EXPECT_EQ(found[0].orientation, "纵向字母");
    EXPECT_EQ(found[0].letters, "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z");
    const auto grid = lookup::CardGrid::parse(store::ContentScrambler::unscramble(found[0].content), found[0].letters,
                                              found[0].orientation);
    EXPECT_EQ(grid.answerQuery("B5", "D6", "A1").resultText, "45\r\n\r\n32\r\n\r\n13\r\n\r\n");

    // What the card editor stores.
    store::ContentScrambler scrambler;
    ASSERT_TRUE(program.insertCard({std::nullopt, "网游", "程序", scrambler.scramble("77-88"), "横向字母",
                                    scrambler.scramble("1-2\r\n3-4"), "A,B"}));
    program.close();
    const ToolRun show = tool({"show", U8(u8"程序")});
    EXPECT_EQ(show.code, kExitOk);
    EXPECT_EQ(show.out, U8(u8"ID: 2\ntype: 网游\naccount: 程序\nserial: 77-88\norientation: 横向字母 (across)\n"
                           u8"letters: A,B\ngrid:\n1-2\n3-4\n"));
    EXPECT_EQ(tool({"query", U8(u8"程序"), "B2", "A1", "A2"}).out, "4\n1\n3\n");
}

#ifdef TESSARO_CARDS_PROGRAM
}  // namespace
}  // namespace cards
#include <sys/wait.h>
namespace cards {
namespace {

// The built program, run in a folder of its own: the default database file there,
// UTF-8 arguments and output, and the exit codes.
TEST_F(CardsToolTest, TheBuiltProgramWorksOnTheDefaultFileInItsFolder) {
    const auto run = [&](const std::string& args) {
        const std::string command = "cd '" + folder_.string() + "' && '" TESSARO_CARDS_PROGRAM "' " + args +
                                    " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        return WEXITSTATUS(status);
    };
    EXPECT_EQ(run("list"), kExitProblem);
    EXPECT_EQ(run("--bogus"), kExitUsage);
    EXPECT_EQ(run("add --type '" + U8(u8"网游") + "' --create-type --account '" + U8(u8"主号") +
                  "' --serial 1 --grid '" + kSampleGrid + "'"),
              kExitOk);
    EXPECT_TRUE(fs::exists(folder_ / "orbelsoft1.mdb"));
    EXPECT_EQ(run("query '" + U8(u8"主号") + "' A1 B2 C3"), kExitOk);
    EXPECT_EQ(ReadBytes(folder_ / "out.txt"), "13\n15\n55\n");
    EXPECT_EQ(run("query '" + U8(u8"主号") + "' A1 B2 Z3"), kExitProblem);
    EXPECT_EQ(ReadBytes(folder_ / "err.txt"), U8(u8"字母(列)[Z3]坐标超出范围，请您检查或重新编辑！\n"));
}
#endif

}  // namespace
}  // namespace cards
