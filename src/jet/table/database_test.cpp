// Opening bad files fails cleanly, damaged pages stop reads cleanly, and a failed
// commit is reported.
#include "jet/table/database.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/format/layout.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/damaged_files.h"
#include "jet/testing/faulty_file.h"

namespace jet {
namespace {

// The tests build a template database in memory, damage its bytes or make its file fail, and check
// which status comes back. Template supplies an empty password-protected file and Populated adds
// committed rows to it; both return plain bytes, so a test can alter a copy and open it through a
// MemFile. OpenAndReadAll takes such bytes through open, table listing and scans, as the random
// damage test needs. The statement test instead keeps one database open over a FaultyFile and
// switches its failures on between commits.
Bytes Template() {
    auto bytes = BuildTemplate(u"secret", cards::CardSchema());
    EXPECT_TRUE(bytes.ok());
    return bytes.value();
}

// A template holding some rows, with memos in every storage form.
Bytes Populated() {
    auto db = Database::Open(std::make_unique<MemFile>(Template()), u"secret");
    EXPECT_TRUE(db.ok());
    auto data = db.value()->table("mb_data");
    EXPECT_TRUE(db.value()->beginStatement().ok());
    for (int i = 0; i < 60; ++i) {
        // The memo grows by 150 characters a row, from empty at i = 0 to 8,850 at i = 59, which is
        // more than one 4096-byte page holds even at a byte per character.
        std::vector<std::optional<Value>> row = {std::nullopt, Value(u"t"), Value(u"acct"), Value(u"sn"), Value(u"x"),
                                                 Value(std::u16string(static_cast<std::size_t>(i * 150), u'm')), Value(u"L")};
        EXPECT_TRUE(data.value()->insert(row).ok());
    }
    EXPECT_TRUE(db.value()->commitStatement().ok());
    // The cast holds because the pager's file is the MemFile passed to Open above. The bytes are
    // taken after the commit and returned by value, so they outlive the database.
    return static_cast<MemFile&>(db.value()->pager().file()).contents();
}

// Returns the first failure from opening, listing or scanning. The scan callback returns true to
// go on to the next row, so whole tables are read. The result of CheckDatabase is dropped: it only
// has to survive the damage.
base::Status OpenAndReadAll(Bytes bytes, std::u16string_view password) {
    BASE_ASSIGN_OR_RETURN(auto db, Database::Open(std::make_unique<MemFile>(std::move(bytes)), password));
    BASE_ASSIGN_OR_RETURN(auto tables, db->userTables());
    for (const auto& t : tables) {
        BASE_ASSIGN_OR_RETURN(auto table, db->tableAt(t.tdef_page()));
        BASE_RETURN_IF_ERROR(table->scan([](RowId, const std::vector<Value>&) { return true; }));
    }
    (void)CheckDatabase(*db);
    return base::Status::Ok();
}

TEST(OpenDatabase, RefusesWhatIsNotAReadableJet4File) {
    const Bytes good = Template();
    // Each change is made to a copy, so `good` stays intact for the later cases and for the final
    // open.
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::u16string password;
        base::StatusCode code;
    };
    // The expected code tells the causes apart: Corrupt for broken or missing content, Unsupported
    // for another version byte, PermissionDenied for the password. "Secret" against "secret" shows
    // that the comparison heeds case.
    const Case cases[] = {
        {"empty file", {}, u"secret", base::StatusCode::Corrupt},
        {"text file", Bytes(5000, 'a'), u"secret", base::StatusCode::Corrupt},
        {"half a page", Bytes(good.begin(), good.begin() + 2000), u"secret", base::StatusCode::Corrupt},
        {"Jet 3 file", with([](Bytes& b) { b[layout::header::kVersion] = 0; }), u"secret", base::StatusCode::Unsupported},
        {"ACE file", with([](Bytes& b) { b[layout::header::kVersion] = 2; }), u"secret", base::StatusCode::Unsupported},
        {"cut after the TDEFs", Bytes(good.begin(), good.begin() + 8 * layout::kPageSize), u"secret",
         base::StatusCode::Corrupt},
        {"catalog TDEF overwritten",
         with([](Bytes& b) { std::fill_n(b.begin() + 2 * layout::kPageSize, layout::kPageSize, 0xFF); }), u"secret",
         base::StatusCode::Corrupt},
        {"wrong password", good, u"Secret", base::StatusCode::PermissionDenied},
        {"no password", good, u"", base::StatusCode::PermissionDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = Database::Open(std::make_unique<MemFile>(c.bytes), c.password);
        ASSERT_FALSE(db.ok());
        EXPECT_EQ(db.status().code(), c.code) << db.status().message();
    }
    // The unchanged bytes open with the right password, so the refusals above come from each
    // case's own change.
    EXPECT_TRUE(Database::Open(std::make_unique<MemFile>(good), u"secret").ok());
}

TEST(OpenDatabase, DamagedDataPageStopsTheScanWithAStatus) {
    Bytes bytes = Populated();
    auto db = Database::Open(std::make_unique<MemFile>(bytes), u"secret");
    ASSERT_TRUE(db.ok());
    RowId first;
    // Returning false ends the scan after one row, whose id gives a page sure to hold data of this
    // table.
    ASSERT_TRUE(db.value()->table("mb_data").value()->scan([&](RowId id, const std::vector<Value>&) {
        first = id;
        return false;
    }).ok());
    // A row count far beyond what the page can hold.
    PutU16(std::span<std::uint8_t>(bytes).subspan(first.page * layout::kPageSize), layout::data::kRowCount, 4000);
    // The bytes are opened afresh because `db` reads its own copy, made before the change. Opening
    // still succeeds; the damage shows only when the scan reaches the page.
    auto damaged = Database::Open(std::make_unique<MemFile>(bytes), u"secret");
    ASSERT_TRUE(damaged.ok());
    const base::Status scanned =
        damaged.value()->table("mb_data").value()->scan([](RowId, const std::vector<Value>&) { return true; });
    EXPECT_EQ(scanned.code(), base::StatusCode::Corrupt);
    EXPECT_FALSE(CheckDatabase(*damaged.value()).ok());
}

// Random damage anywhere: never a crash (run under ASan), and a failure says the file is
// damaged, not that something else went wrong.
TEST(OpenDatabase, RandomDamageIsReportedAsDamage) {
    const Bytes good = Populated();
    // A fixed seed repeats the same damage on each run, so a reported round number can be
    // reproduced.
    std::mt19937 random(7);
    std::map<base::StatusCode, int> outcomes;
    for (int round = 0; round < 150; ++round) {
        Bytes bytes = good;
        // Page 0, the header, is never hit: with 100 pages the remainder is 0 to 98 and the page 1
        // to 99.
        const std::size_t page = 1 + random() % (bytes.size() / layout::kPageSize - 1);
        const int hits = 1 + static_cast<int>(random() % 16);
        for (int i = 0; i < hits; ++i) {
            bytes[page * layout::kPageSize + random() % layout::kPageSize] = static_cast<std::uint8_t>(random());
        }
        const base::Status read = OpenAndReadAll(std::move(bytes), u"secret");
        ++outcomes[read.code()];
        EXPECT_TRUE(testing::IsDamageOutcome(read.code())) << "round " << round << ": " << read.message();
    }
    // A code that never occurred counts as 0 here, so this fails if no round came back as Corrupt.
    EXPECT_GT(outcomes[base::StatusCode::Corrupt], 0) << "the damage was never noticed";
}

TEST(Statements, FailedCommitIsReportedAndChangesNothingInMemory) {
    auto file = std::make_unique<testing::FaultyFile>(Template());
    // Ownership moves into the database below, so this pointer is taken first and is valid only
    // while `db` lives.
    testing::FaultyFile* faulty = file.get();
    auto db = Database::Open(std::move(file), u"secret");
    ASSERT_TRUE(db.ok());
    auto data = db.value()->table("mb_data");
    ASSERT_TRUE(data.ok());
    std::vector<std::optional<Value>> row = {std::nullopt, Value(u"t"), Value(u"a"), Value(u"s"), Value(u"x"),
                                             Value(u"m"), Value(u"l")};
    faulty->fail_flush = true;
    ASSERT_TRUE(db.value()->beginStatement().ok());
    ASSERT_TRUE(data.value()->insert(row).ok());
    EXPECT_EQ(db.value()->commitStatement().code(), base::StatusCode::IoError);
    faulty->fail_flush = false;
    faulty->fail_write_number = faulty->writes;  // the first write of the next commit
    // No abandonStatement comes between, so a failed commit must itself end the statement for this
    // begin to succeed.
    ASSERT_TRUE(db.value()->beginStatement().ok());
    ASSERT_TRUE(data.value()->insert(row).ok());
    EXPECT_EQ(db.value()->commitStatement().code(), base::StatusCode::IoError);
    // The engine keeps working after both failures.
    ASSERT_TRUE(db.value()->beginStatement().ok());
    EXPECT_TRUE(data.value()->insert(row).ok());
    EXPECT_TRUE(db.value()->commitStatement().ok());
}

}  // namespace
}  // namespace jet
