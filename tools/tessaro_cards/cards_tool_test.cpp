#include "cards_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <type_traits>
#include <variant>

#include "base/codepage936.h"
#include "build_settings.h"
#include "jet/tools/check.h"
#include "jet/table/database.h"
#include "jet/sql/driver_connect.h"
#include "jet/storage/file.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/damaged_files.h"
#include "lookup/card_grid.h"
#include "store/card_store.h"

namespace cardtool {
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

// A column value as text, to compare rows.
std::string Describe(const jet::Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                                 std::is_same_v<T, double>) {
                return std::to_string(v);
            } else {
                std::string text;
                for (const auto unit : v) text += std::to_string(static_cast<unsigned>(unit)) + ",";
                return text;
            }
        },
        value);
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

    ToolRun tool(std::vector<std::string> args, const std::string& db = "cards.mdb",
                 store::DatabaseConnection::Connector connector = {}) {
        args.insert(args.begin(), {"--db", path(db)});
        std::ostringstream out, err;
        const int code = connector ? RunCardsTool(args, out, err, std::move(connector)) : RunCardsTool(args, out, err);
        return {code, out.str(), err.str()};
    }

    void writeBytes(const std::string& name, const jet::Bytes& bytes) {
        std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Every row of both card tables, as the engine reads them; the engine's check must
    // find nothing wrong with the file.
    std::vector<std::string> contentOf(const std::string& db = "cards.mdb") {
        auto file = jet::OpenDiskFile(path(db), jet::OpenMode::ReadOnly);
        EXPECT_TRUE(file.ok());
        if (!file.ok()) return {};
        auto database = jet::Database::Open(std::move(file).value(), base::cp936::ToUtf16(build_settings::kDatabasePassword));
        EXPECT_TRUE(database.ok());
        if (!database.ok()) return {};
        const jet::CheckReport report = jet::CheckDatabase(*database.value());
        EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.problems);
        std::vector<std::string> rows;
        for (const char* table : {"mb_types", "mb_data"}) {
            auto found = database.value()->table(table);
            EXPECT_TRUE(found.ok());
            if (!found.ok()) continue;
            EXPECT_TRUE(found.value()->scan([&](jet::RowId, const std::vector<jet::Value>& values) {
                std::string row = table;
                for (const jet::Value& value : values) row += "|" + Describe(value);
                rows.push_back(std::move(row));
                return true;
            }).ok());
        }
        return rows;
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
    ASSERT_TRUE(original.open(path("cards.mdb"), build_settings::kDatabasePassword).ok());
    ASSERT_TRUE(copy.open(path("fresh.mdb"), build_settings::kDatabasePassword).ok());
    const auto before = original.loadAllCards().value();
    const auto after = copy.loadAllCards().value();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].type, before[i].type);
        EXPECT_EQ(after[i].account, before[i].account);
        EXPECT_EQ(after[i].orientation, before[i].orientation);
        EXPECT_EQ(after[i].letters, before[i].letters);
        EXPECT_EQ(after[i].serial, before[i].serial);
        EXPECT_EQ(after[i].content, before[i].content);
    }
    EXPECT_EQ(copy.loadTypes().value(), original.loadTypes().value());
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
    ASSERT_TRUE(program.open(path("cards.mdb"), build_settings::kDatabasePassword).ok());
    // What the query panel does on selection and query.
    const auto found = program.findCardsByAccount("TOOL").value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].serial, "1234-5678");
    EXPECT_EQ(found[0].type, "网游");
    EXPECT_EQ(found[0].orientation, "纵向字母");
    EXPECT_EQ(found[0].letters, "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z");
    const auto grid = lookup::CardGrid::parse(found[0].content, found[0].letters,
                                              found[0].orientation);
    EXPECT_EQ(grid.answerQuery("B5", "D6", "A1").resultText, "45\r\n\r\n32\r\n\r\n13\r\n\r\n");

    // What the card editor stores.
    ASSERT_TRUE(program.insertCard({std::nullopt, "网游", "程序", "77-88", "横向字母", "1-2\r\n3-4", "A,B"}).ok());
    program.close();
    const ToolRun show = tool({"show", U8(u8"程序")});
    EXPECT_EQ(show.code, kExitOk);
    EXPECT_EQ(show.out, U8(u8"ID: 2\ntype: 网游\naccount: 程序\nserial: 77-88\norientation: 横向字母 (across)\n"
                           u8"letters: A,B\ngrid:\n1-2\n3-4\n"));
    EXPECT_EQ(tool({"query", U8(u8"程序"), "B2", "A1", "A2"}).out, "4\n1\n3\n");
}

TEST_F(CardsToolTest, ADamagedFileIsAReportedProblemForEveryReadingCommand) {
    addSample("a", "across");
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
            EXPECT_GT(run.err.size(), ("tessaro-cards: " + file.reason + path(file.name) + ": \n").size());
            EXPECT_FALSE(fs::exists(folder_ / "out.csv"));  // no backup that silently lacks cards
        }
    }
    EXPECT_EQ(tool({"list"}, "tables.mdb").err,
              "tessaro-cards: cannot read the card database " + path("tables.mdb") + ": no table named mb_data\n");
}

TEST_F(CardsToolTest, BesideTheProgramReadersReadAndWritersAreTurnedAway) {
    addSample("first", "across");
    {
        std::ofstream csv(folder_ / "more.csv", std::ios::binary);
        csv << "kind,type,account,serial,orientation,letters,grid\r\ncard,t,second,1,across,A,1\r\n";
    }
    store::CardStore program;
    ASSERT_TRUE(program.open(path("cards.mdb"), build_settings::kDatabasePassword).ok());
    ASSERT_TRUE(program.insertCard({std::nullopt, "t", "open", "5", "横向字母", "1-2", "A,B"})
                    .ok());
    const std::vector<std::string> before = contentOf();

    // What the program committed last is what they read.
    EXPECT_EQ(tool({"list"}).out, U8(u8"1\t网游\tfirst\n2\tt\topen\n"));
    EXPECT_EQ(tool({"query", "first", "A1", "B2", "C3"}).out, "13\n15\n55\n");
    EXPECT_EQ(tool({"show", "open"}).code, kExitOk);
    EXPECT_EQ(tool({"export", path("out.csv")}).code, kExitOk);
    EXPECT_NE(ReadBytes(folder_ / "out.csv").find("card,t,open,5,"), std::string::npos);

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"add", "--type", "t", "--account", "new", "--serial", "1", "--grid", "1"}, {"import", path("more.csv")}}) {
        const ToolRun run = tool(args);
        EXPECT_EQ(run.code, kExitProblem) << args[0];
        EXPECT_TRUE(run.err.starts_with("tessaro-cards: the card database is in use by another program: ")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(contentOf(), before);
    // The program writes on as before.
    EXPECT_TRUE(program.deleteCard(2).ok());
    program.close();
    EXPECT_EQ(tool({"import", path("more.csv")}).code, kExitOk);
}

// Passes everything to the engine, but runs `interrupt` in place of an insert once
// `allowed` inserts have gone through.
class InterruptedDatabase final : public jet::DatabaseAccess {
public:
    InterruptedDatabase(std::unique_ptr<jet::DatabaseAccess> inner, int allowed, std::function<base::Status()> interrupt)
        : inner_(std::move(inner)), allowed_(allowed), interrupt_(std::move(interrupt)) {}

    base::Result<jet::TableAccess*> table(std::string_view name) override {
        auto found = inner_->table(name);
        if (!found.ok()) return found.status();
        auto& wrapped = tables_[found.value()];
        if (!wrapped) wrapped = std::make_unique<Table>(*found.value(), *this);
        return static_cast<jet::TableAccess*>(wrapped.get());
    }
    base::Status beginStatement() override { return inner_->beginStatement(); }
    base::Status commitStatement() override { return inner_->commitStatement(); }
    void abandonStatement() override { inner_->abandonStatement(); }

private:
    class Table final : public jet::TableAccess {
    public:
        Table(jet::TableAccess& inner, InterruptedDatabase& owner) : inner_(inner), owner_(owner) {}
        using jet::TableAccess::scan;
        const std::vector<jet::ColumnInfo>& columns() const override { return inner_.columns(); }
        base::Status scan(const jet::RowRequest& request, const RowVisitor& visit) override {
            return inner_.scan(request, visit);
        }
        base::Status insert(const std::vector<std::optional<jet::Value>>& values) override {
            if (owner_.allowed_-- == 0) return owner_.interrupt_();
            return inner_.insert(values);
        }
        base::Status update(jet::RowId row, const std::vector<std::optional<jet::Value>>& values) override {
            return inner_.update(row, values);
        }
        base::Status remove(jet::RowId row) override { return inner_.remove(row); }

    private:
        jet::TableAccess& inner_;
        InterruptedDatabase& owner_;
    };

    std::unique_ptr<jet::DatabaseAccess> inner_;
    int allowed_;
    std::function<base::Status()> interrupt_;
    std::map<jet::TableAccess*, std::unique_ptr<Table>> tables_;
};

store::DatabaseConnection::Connector Interrupting(int allowed, std::function<base::Status()> interrupt) {
    return [=](std::string_view text) -> base::Result<std::unique_ptr<jet::DatabaseAccess>> {
        auto connected = jet::DriverConnect(text);
        if (!connected.ok()) return connected.status();
        return std::unique_ptr<jet::DatabaseAccess>(
            std::make_unique<InterruptedDatabase>(std::move(connected).value(), allowed, interrupt));
    };
}

class CardsToolImport : public CardsToolTest {
protected:
    void SetUp() override {
        addSample("kept", "across");
        std::ofstream csv(folder_ / "many.csv", std::ios::binary);
        csv << "kind,type,account,serial,orientation,letters,grid\r\ntype,new,,,,,\r\n";
        for (int i = 0; i < 40; ++i) csv << "card,new,card" << i << ",1,across,A,1-2\r\n";
    }
};

TEST_F(CardsToolImport, AWriteRefusedPartWayLeavesTheDatabaseAsBefore) {
    const std::string before = ReadBytes(folder_ / "cards.mdb");
    const std::vector<std::string> rows = contentOf();
    const ToolRun run = tool({"import", path("many.csv")}, "cards.mdb",
                             Interrupting(20, [] { return base::Status::IoError("disk full"); }));
    EXPECT_EQ(run.code, kExitProblem);
    EXPECT_EQ(run.err, U8(u8"line 22: 密保卡添加失败。 disk full\ntessaro-cards: nothing imported\n"));
    EXPECT_EQ(ReadBytes(folder_ / "cards.mdb"), before);
    EXPECT_EQ(contentOf(), rows);
    // Whole, it goes in at once.
    const ToolRun whole = tool({"import", path("many.csv")});
    EXPECT_EQ(whole.code, kExitOk) << whole.err;
    EXPECT_EQ(contentOf().size(), rows.size() + 41);
}

#ifndef _WIN32
}  // namespace
}  // namespace cardtool
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
namespace cardtool {
namespace {

// A process killed for real in the middle of an import: the file keeps what it held.
TEST_F(CardsToolImport, AnImportKilledPartWayLeavesTheDatabaseAsBefore) {
    const std::string before = ReadBytes(folder_ / "cards.mdb");
    const std::vector<std::string> rows = contentOf();
    for (const int inserts : {1, 25, 40}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::ostringstream out, err;
            RunCardsTool({"--db", path("cards.mdb"), "import", path("many.csv")}, out, err, Interrupting(inserts, [] {
                             ::kill(::getpid(), SIGKILL);
                             return base::Status::Ok();
                         }));
            _exit(0);  // not killed: the test fails below
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "after " << inserts << " inserts the import ended by itself";
        EXPECT_EQ(ReadBytes(folder_ / "cards.mdb"), before) << inserts;
        EXPECT_EQ(contentOf(), rows) << inserts;
    }
    EXPECT_EQ(tool({"list"}).out, U8(u8"1\t网游\tkept\n"));
}
#endif

#ifdef TESSARO_CARDS_PROGRAM
}  // namespace
}  // namespace cardtool
#include <sys/wait.h>
namespace cardtool {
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
}  // namespace cardtool
