// Export and import: the round trip, a bad file, and imports that are refused or killed
// part way, which leave the database as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "build_settings.h"
#include "cards_tool_fixture.h"
#include "jet/sql/driver_connect.h"
#include "store/card_store.h"

namespace cardtool {
namespace {

// The two cards carry the values a CSV file can easily spoil: an account with a comma and quotes,
// Chinese text, an empty letters option, and a grid with an empty cell and an empty row. The
// exported files are compared first, then the stored fields, so an error that export and import
// make alike would still show.
TEST_F(CardsToolTest, CardsRoundTripThroughExportAndImportIntoAFreshDatabase) {
    addSample(U8(u8"主号,\"一\""), "across");
    ASSERT_EQ(tool({"add", "--type", "b", "--create-type", "--account", "x", "--serial", "9", "--orientation", "down",
                    "--letters", "", "--grid", "1--2;;3"})
                  .code,
              kExitOk);
    ASSERT_EQ(tool({"export", path("a.csv")}).code, kExitOk);
    // An existing file is kept unless asked.
    EXPECT_EQ(tool({"export", path("a.csv")}).code, kExitProblem);

    // fresh.mdb does not exist yet, so import has to create it and say so before its counts.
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
    // Skipped counts types and cards together: two of each make 4.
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
    // The second name has no file behind it, which shows that the records are checked before a
    // database is created.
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


// Passes everything to the engine, but runs `interrupt` in place of an insert once
// `allowed` inserts have gone through.
class InterruptedDatabase final : public jet::DatabaseAccess {
public:
    InterruptedDatabase(std::unique_ptr<jet::DatabaseAccess> inner, int allowed, std::function<base::Status()> interrupt)
        : inner_(std::move(inner)), allowed_(allowed), interrupt_(std::move(interrupt)) {}

    // Each inner table gets one wrapper, made on first request and handed out again for the same
    // pointer. The caller gets a plain pointer; the wrapper belongs to tables_ and lives as long
    // as this object.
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
        // Overriding this overload would hide the base class's other scan, which is why the using
        // declaration stands above.
        base::Status scan(const jet::RowRequest& request, const RowVisitor& visit) override {
            return inner_.scan(request, visit);
        }
        base::Status insert(const std::vector<std::optional<jet::Value>>& values) override {
            // The count is tested before it is lowered: with 2 allowed, two inserts see 2 and 1
            // and pass, and the third sees 0 and is interrupted. Later inserts see negative
            // numbers and pass again. The count sits in the owner, so inserts into types and cards
            // use it up together.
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
    // Declared after inner_ and so destroyed before it; the wrappers hold references into the
    // inner database.
    std::map<jet::TableAccess*, std::unique_ptr<Table>> tables_;
};

// Gives a connector that opens the real engine and wraps the result. The count is captured by
// value, so each connection starts with the full number of inserts, and a failed connection is
// passed on unwrapped.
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
    // The file brings one new type and 40 cards, so a full import makes 41 inserts. The stream
    // closes at the end of SetUp, which puts the whole text on disk before a test reads it.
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
// A process killed for real in the middle of an import: the file keeps what it held.
TEST_F(CardsToolImport, AnImportKilledPartWayLeavesTheDatabaseAsBefore) {
    const std::string before = ReadBytes(folder_ / "cards.mdb");
    const std::vector<std::string> rows = contentOf();
    // The kill comes right after the type, in the middle of the cards, and in place of the last of
    // the 41 inserts.
    for (const int inserts : {1, 25, 40}) {
        // The import runs in a child because SIGKILL cannot be caught: no destructor or rollback
        // code gets to run, and only what is already on disk counts.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::ostringstream out, err;
            RunCardsTool({"--db", path("cards.mdb"), "import", path("many.csv")}, out, err, Interrupting(inserts, [] {
                             ::kill(::getpid(), SIGKILL);
                             // Not reached; it only gives the lambda its return type.
                             return base::Status::Ok();
                         }));
            // _exit skips destructors, so a surviving child neither removes the folder its parent
            // still uses nor goes on to run further tests.
            _exit(0);  // not killed: the test fails below
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "after " << inserts << " inserts the import ended by itself";
        EXPECT_EQ(ReadBytes(folder_ / "cards.mdb"), before) << inserts;
        EXPECT_EQ(contentOf(), rows) << inserts;
    }
    // After three kills the tool itself must still open the file and find just the card from
    // SetUp.
    EXPECT_EQ(tool({"list"}).out, U8(u8"1\t网游\tkept\n"));
}
#endif

}  // namespace
}  // namespace cardtool
