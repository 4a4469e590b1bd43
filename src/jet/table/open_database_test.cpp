#include "jet/table/open_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "cards/card_schema.h"
#include "cards/testing/card_workload.h"
#include "jet/storage/journal.h"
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

// A journal beside the file: a valid one is rolled back by any open; a torn one (the
// database was not yet touched) or one of a longer file (not this file's) is ignored,
// and dropped by a writer. A reader leaves journals alone otherwise: between its
// statements a writer keeps its journal file, zeroed.
TEST_F(OpenDatabaseTest, OpeningRollsBackWhatACutOffStatementLeft) {
    {
        auto db = open(Access::ReadWrite);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(insert(*db.value(), "a").ok());
    }
    const Bytes committed = bytes(path_);
    const std::size_t pages = committed.size() / layout::kPageSize;
    JournalContents old{committed.size(), {}};
    for (std::uint32_t number = 1; number < pages; number += 3) {
        JournalPage& page = old.pages.emplace_back();
        page.number = number;
        std::copy_n(committed.begin() + number * layout::kPageSize, layout::kPageSize, page.bytes.begin());
    }
    Bytes cut_off = committed;
    for (const auto& page : old.pages) std::fill_n(cut_off.begin() + page.number * layout::kPageSize, 100, 0xCD);
    cut_off.resize(committed.size() + 2 * layout::kPageSize, 0xCD);
    const Bytes journal = EncodeJournal(old);
    JournalContents foreign = old;
    foreign.old_length = cut_off.size() + layout::kPageSize;

    const struct {
        const char* name;
        Bytes journal;
        Bytes database;
        Access access;
        bool journal_stays;
    } cases[] = {
        {"valid, reader", journal, cut_off, Access::ReadOnly, false},
        {"valid, writer", journal, cut_off, Access::ReadWrite, false},
        {"torn, reader", Bytes(journal.begin(), journal.end() - 1), committed, Access::ReadOnly, true},
        {"torn, writer", Bytes(journal.begin(), journal.begin() + 40), committed, Access::ReadWrite, false},
        {"another file's", EncodeJournal(foreign), committed, Access::ReadWrite, false},
    };
    for (const auto& c : cases) {
        put(path_, c.database);
        put(JournalPath(path_), c.journal);
        {
            auto db = open(c.access);
            ASSERT_TRUE(db.ok()) << c.name << ": " << db.status().message();
            EXPECT_EQ(rows(*db.value()), 1u) << c.name;
        }
        EXPECT_EQ(bytes(path_), committed) << c.name;
        EXPECT_EQ(std::filesystem::exists(JournalPath(path_)), c.journal_stays) << c.name;
    }
}

}  // namespace
}  // namespace jet
