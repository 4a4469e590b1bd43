#include "jet/table/open_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "cards/card_schema.h"
#include "cards/testing/card_workload.h"
#include "jet/storage/journal.h"
#include "jet/testing/power_loss_file_system.h"
#include "jet/tools/check.h"
#include "jet/sql/statement_executor.h"
#include "jet/tools/template_builder.h"

namespace jet {
namespace {

constexpr char16_t kPassword[] = u"secret";
using Milliseconds = std::chrono::milliseconds;

class OpenDatabaseTest : public ::testing::Test {
protected:
    OpenDatabaseTest() {
        folder_ = std::filesystem::temp_directory_path() / ("open_database_test_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "cards.mdb").string();
        const auto contents = BuildTemplate(kPassword, cards::CardSchema());
        EXPECT_TRUE(contents.ok());
        if (contents.ok()) {
            EXPECT_TRUE(WriteNewDatabase(DiskFileSystem(), path_, contents.value()).ok());
        }
    }
    ~OpenDatabaseTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    base::Result<std::unique_ptr<Database>> open(Access access, Milliseconds patience = Milliseconds(50)) {
        return OpenDatabase(DiskFileSystem(), path_, kPassword, {.access = access, .lock_patience = patience});
    }
    static base::Status insert(Database& db, const std::string& account) {
        const std::vector<Parameter> values{std::u16string(account.begin(), account.end())};
        return ExecuteStatement(db, "INSERT INTO mb_data (mb_account) VALUES (?)", values).status();
    }
    static std::size_t rows(Database& db) {
        auto rows = cards::testing::ReadCardRows(db);
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? rows->size() : 0;
    }
    Bytes bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void put(const std::string& path, const Bytes& contents) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    }

    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(OpenDatabaseTest, OneWriterAtATimeAndReadersNeverSeeAHalfStatement) {
    auto writer = open(Access::ReadWrite);
    ASSERT_TRUE(writer.ok()) << writer.status().message();
    ASSERT_TRUE(insert(*writer.value(), "a").ok());

    auto second = open(Access::ReadWrite);
    EXPECT_EQ(second.status().code(), base::StatusCode::Busy);
    EXPECT_NE(second.status().message().find("open for writing in another program"), std::string::npos);
    // The driver's entry does not fall back to reading a file that someone writes.
    EXPECT_EQ(OpenDatabaseFile(path_, "secret").status().code(), base::StatusCode::Busy);
    EXPECT_TRUE(OpenDatabaseFile(path_, "secret", Access::ReadOnly).ok());  // it reads beside the writer
    EXPECT_EQ(WriteNewDatabase(DiskFileSystem(), path_, Bytes(100, 1)).code(), base::StatusCode::Busy);

    const Bytes before = bytes(path_);
    {
        auto reader = open(Access::ReadOnly);
        ASSERT_TRUE(reader.ok()) << reader.status().message();
        EXPECT_EQ(rows(*reader.value()), 1u);
        // While a reader reads, a statement waits, then fails and changes nothing.
        EXPECT_EQ(insert(*writer.value(), "b").code(), base::StatusCode::Busy);
        EXPECT_EQ(bytes(path_), before);
        EXPECT_EQ(rows(*reader.value()), 1u);
    }
    ASSERT_TRUE(insert(*writer.value(), "b").ok());
    {
        auto reader = open(Access::ReadOnly);
        ASSERT_TRUE(reader.ok());
        EXPECT_EQ(rows(*reader.value()), 2u);
    }
    writer.value().reset();
    EXPECT_FALSE(std::filesystem::exists(JournalPath(path_)));
    EXPECT_TRUE(open(Access::ReadWrite).ok());
}

// A journal beside the file: a valid one over a file the statement left half written
// is rolled back by any open; a torn one (the
// database was not yet touched) is ignored, and dropped by a writer; one the file does
// not fit (a longer file's, or a replaced file's) is kept aside and named in the open's
// notes. A reader leaves journals alone otherwise: between its statements a writer
// keeps its journal file, zeroed.
TEST_F(OpenDatabaseTest, OpeningRollsBackWhatACutOffStatementLeft) {
    {
        auto db = open(Access::ReadWrite);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(insert(*db.value(), "a").ok());
    }
    const Bytes committed = bytes(path_);
    const std::size_t pages = committed.size() / layout::kPageSize;
    Bytes cut_off = committed;
    cut_off.resize(committed.size() + 2 * layout::kPageSize, 0xCD);
    JournalContents old;
    old.old_length = committed.size();
    old.new_length = cut_off.size();
    old.identity = PageIdentity(ByteView(committed).sub(0, layout::kPageSize));
    for (std::uint32_t number = 1; number < pages; number += 3) {
        std::fill_n(cut_off.begin() + number * layout::kPageSize, 100, 0xCD);
        JournalPage& page = old.pages.emplace_back();
        page.number = number;
        std::copy_n(committed.begin() + number * layout::kPageSize, layout::kPageSize, page.before.begin());
        std::copy_n(cut_off.begin() + number * layout::kPageSize, layout::kPageSize, page.after.begin());
    }
    for (std::uint32_t number = pages; number < pages + 2; ++number) {
        AppendedPage& page = old.appended.emplace_back();
        page.number = number;
        page.after.fill(0xCD);
    }
    const Bytes journal = EncodeJournal(old);
    JournalContents longer = old;
    longer.old_length = longer.new_length = cut_off.size() + layout::kPageSize;
    longer.appended.clear();
    JournalContents replaced = old;
    replaced.identity ^= 1;
    // The statement's last page never reached the file.
    const Bytes partly(cut_off.begin(), cut_off.end() - layout::kPageSize);

    const struct {
        const char* name;
        Bytes journal;
        Bytes database;
        Access access;
        bool journal_stays;
        bool kept_aside;
    } cases[] = {
        {"valid, reader", journal, partly, Access::ReadOnly, false, false},
        {"valid, writer", journal, partly, Access::ReadWrite, false, false},
        {"torn, reader", Bytes(journal.begin(), journal.end() - 1), committed, Access::ReadOnly, true, false},
        {"torn, writer", Bytes(journal.begin(), journal.begin() + 40), committed, Access::ReadWrite, false, false},
        {"a longer file's", EncodeJournal(longer), committed, Access::ReadWrite, false, true},
        {"a replaced file's, reader", EncodeJournal(replaced), committed, Access::ReadOnly, false, true},
    };
    const std::string kept = KeptJournalPath(JournalPath(path_), 1);
    for (const auto& c : cases) {
        put(path_, c.database);
        put(JournalPath(path_), c.journal);
        {
            auto db = open(c.access);
            ASSERT_TRUE(db.ok()) << c.name << ": " << db.status().message();
            EXPECT_EQ(rows(*db.value()), 1u) << c.name;
            const auto notes = db.value()->openNotes();
            ASSERT_EQ(notes.size(), c.kept_aside ? 1u : 0u) << c.name;
            if (c.kept_aside) {
                EXPECT_EQ(notes[0].kept_file, kept) << c.name;
            }
        }
        EXPECT_EQ(bytes(path_), committed) << c.name;
        EXPECT_EQ(std::filesystem::exists(JournalPath(path_)), c.journal_stays) << c.name;
        EXPECT_EQ(std::filesystem::exists(kept), c.kept_aside) << c.name;
        if (c.kept_aside) {
            EXPECT_EQ(bytes(kept), c.journal) << c.name;
        }
        std::filesystem::remove(kept);
    }
}

// A writer killed after writing the file but before its commit point leaves a valid
// journal; another program that knows nothing of it then changes the file. The next
// open must not put the old pages back over that change: the file stays as the other
// program left it, the journal is kept aside and the open says so. Without the other
// program's change the file holds the whole statement and keeps it.
TEST(ForeignChangeAfterAKill, TheFileStaysAsTheOtherProgramLeftIt) {
    static constexpr char kPath[] = "cards.mdb";
    const auto empty = BuildTemplate(kPassword, cards::CardSchema());
    ASSERT_TRUE(empty.ok());
    const auto run = [](testing::PowerLossFileSystem& files, const std::string& statement,
                        const std::vector<Parameter>& values) {
        auto db = OpenDatabase(files, kPath, kPassword);
        ASSERT_TRUE(db.ok()) << db.status().message();
        (void)ExecuteStatement(*db.value(), statement, values);
    };
    const auto accounts = [](Database& db) {
        std::string out;
        auto rows = cards::testing::ReadCardRows(db);
        EXPECT_TRUE(rows.ok());
        if (rows.ok()) {
            for (const auto& [account, row] : rows.value()) out += account + "=" + row.first + " ";
        }
        return out;
    };

    Bytes committed;
    {
        testing::PowerLossFileSystem files;
        files.put(kPath, empty.value());
        for (const char16_t* account : {u"a", u"b", u"c"}) {
            run(files, "INSERT INTO mb_data (mb_account, mb_sn) VALUES (?, ?)", {std::u16string(account), std::u16string(u"1")});
        }
        committed = *files.contents(kPath);
    }
    const std::string insert = "INSERT INTO mb_data (mb_account, mb_sn) VALUES (?, ?)";
    const std::vector<Parameter> killed{std::u16string(u"d"), std::u16string(u"1")};
    std::uint64_t changes = 0;
    {
        testing::PowerLossFileSystem probe;
        probe.put(kPath, committed);
        run(probe, insert, killed);
        changes = probe.changes();
    }
    // Killed at the last moment the journal is still valid (just before its header is
    // zeroed): the file holds the whole statement, the journal is valid.
    Bytes left, journal;
    for (std::uint64_t cut = changes; cut-- > 0 && journal.empty();) {
        testing::PowerLossFileSystem files;
        files.put(kPath, committed);
        files.cutPowerAt(cut);
        run(files, insert, killed);
        const auto written = files.contents(JournalPath(kPath));
        if (written && DecodeJournal(*written)) {
            left = *files.contents(kPath);
            journal = *written;
        }
    }
    ASSERT_FALSE(journal.empty());
    ASSERT_NE(left, committed);

    const struct {
        const char* name;
        const char* statement;  // the other program's; none: nobody changed the file
        std::vector<Parameter> values;
        const char* rows;
    } cases[] = {
        {"nobody", nullptr, {}, "a=1 b=1 c=1 d=1 "},
        {"an update", "UPDATE mb_data SET mb_sn = ? WHERE mb_account = ?", {std::u16string(u"2"), std::u16string(u"b")},
         "a=1 b=2 c=1 d=1 "},
        {"a delete", "DELETE FROM mb_data WHERE mb_account = ?", {std::u16string(u"a")}, "b=1 c=1 d=1 "},
        {"an insert", "INSERT INTO mb_data (mb_account, mb_sn) VALUES (?, ?)", {std::u16string(u"e"), std::u16string(u"1")},
         "a=1 b=1 c=1 d=1 e=1 "},
    };
    for (const auto& c : cases) {
        for (Access access : {Access::ReadWrite, Access::ReadOnly}) {
            SCOPED_TRACE(std::string(c.name) + (access == Access::ReadOnly ? ", reader" : ", writer"));
            testing::PowerLossFileSystem disk;
            disk.put(kPath, left);
            if (c.statement) run(disk, c.statement, c.values);  // the other program sees no journal
            const Bytes changed = *disk.contents(kPath);
            disk.put(JournalPath(kPath), journal);

            auto db = OpenDatabase(disk, kPath, kPassword, {.access = access});
            ASSERT_TRUE(db.ok()) << db.status().message();
            EXPECT_EQ(accounts(*db.value()), c.rows);
            const auto report = CheckDatabase(*db.value());
            EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.problems);
            const auto notes = db.value()->openNotes();
            EXPECT_FALSE(disk.exists(JournalPath(kPath)));
            if (!c.statement) {
                EXPECT_TRUE(notes.empty());
                EXPECT_EQ(*disk.contents(kPath), left);
                continue;
            }
            EXPECT_EQ(*disk.contents(kPath), changed);
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].kept_file, "cards.mdb-journal-unapplied");
            EXPECT_NE(notes[0].text.find("is kept as cards.mdb-journal-unapplied"), std::string::npos) << notes[0].text;
            EXPECT_EQ(disk.contents(notes[0].kept_file), journal);
        }
    }
}

}  // namespace
}  // namespace jet
