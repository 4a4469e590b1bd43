#include <gtest/gtest.h>

#include <map>
#include <random>

#include "cards/card_schema.h"
#include "cards/testing/card_workload.h"
#include "jet/storage/journal.h"
#include "jet/tools/check.h"
#include "jet/table/open_database.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/power_loss_file_system.h"

namespace jet {
namespace {

constexpr char16_t kPassword[] = u"secret";
constexpr char kPath[] = "cards.mdb";
constexpr std::uint64_t kSeed = 7;
constexpr std::uint64_t kSteps = 24;

// Runs the workload until a statement fails; returns how many returned.
std::uint64_t RunUntilFailure(testing::PowerLossFileSystem& files) {
    auto db = OpenDatabase(files, kPath, kPassword);
    if (!db.ok()) return 0;
    std::uint64_t done = 0;
    for (; done < kSteps; ++done) {
        const auto work = cards::testing::CardWorkloadStep(kSeed, done);
        if (!ExecuteStatement(*db.value(), work.statement, work.parameters).ok()) break;
    }
    return done;
}

// What the next open does with the journal the rebooted disk holds.
Recovery::Outcome Recover(testing::PowerLossFileSystem& disk) {
    auto file = disk.open(kPath, OpenMode::ReadWrite);
    EXPECT_TRUE(file.ok());
    if (!file.ok()) return Recovery::Outcome::NothingToDo;
    auto recovered = RecoverDatabase(disk, JournalPath(kPath), *file.value());
    EXPECT_TRUE(recovered.ok()) << recovered.status().message();
    return recovered.ok() ? recovered->outcome : Recovery::Outcome::NothingToDo;
}

// The power goes at every single change a run makes (writes, flushes, the journal's
// creation, reuse and removal), each time with a different mix of the unflushed
// changes surviving; once in a while it goes again while the next open recovers.
// Whatever the disk holds then opens, checks clean and holds every statement that
// returned and the cut-off one whole or not at all. The run meets every way a journal
// can be found: none or torn, valid over a half-written file, valid over a whole one.
TEST(PowerLoss, EveryCutLeavesACleanFileHoldingEveryReturnedStatement) {
    const auto empty = BuildTemplate(kPassword, cards::CardSchema());
    ASSERT_TRUE(empty.ok());
    std::vector<cards::testing::CardRows> after{{}};
    cards::testing::CardModel model(kSeed);
    for (std::uint64_t i = 0; i < kSteps; ++i) {
        model.advance();
        after.push_back(model.rows());
    }
    std::uint64_t changes = 0;
    {
        testing::PowerLossFileSystem files;
        files.put(kPath, empty.value());
        ASSERT_EQ(RunUntilFailure(files), kSteps);
        changes = files.changes();
    }

    std::mt19937 random(kSeed);
    std::map<Recovery::Outcome, int> outcomes;
    for (std::uint64_t cut = 0; cut <= changes; ++cut) {
        SCOPED_TRACE("power cut at change " + std::to_string(cut));
        testing::PowerLossFileSystem files;
        files.put(kPath, empty.value());
        files.cutPowerAt(cut);
        const std::uint64_t returned = RunUntilFailure(files);
        auto disk = files.reboot(random);
        if (cut % 4 == 0) {
            disk.cutPowerAt(random() % 8);
            (void)OpenDatabase(disk, kPath, kPassword).ok();
            disk = disk.reboot(random);
        }
        ++outcomes[Recover(disk)];
        auto db = OpenDatabase(disk, kPath, kPassword);
        ASSERT_TRUE(db.ok()) << db.status().message();
        const auto report = CheckDatabase(*db.value());
        ASSERT_TRUE(report.ok()) << ::testing::PrintToString(report.problems);
        const auto rows = cards::testing::ReadCardRows(*db.value());
        ASSERT_TRUE(rows.ok()) << rows.status().message();
        const bool cut_off_statement_whole = returned < kSteps && rows.value() == after[returned + 1];
        ASSERT_TRUE(rows.value() == after[returned] || cut_off_statement_whole) << returned << " returned";
    }
    EXPECT_GT(outcomes[Recovery::Outcome::NothingToDo], 0);
    EXPECT_GT(outcomes[Recovery::Outcome::RolledBack], 0);
    EXPECT_GT(outcomes[Recovery::Outcome::Completed], 0);
    EXPECT_EQ(outcomes[Recovery::Outcome::KeptAside], 0);
}

// A commit flushes the journal once and the database once; the journal's creation
// flushes its folder once more, and closing flushes its zeroed header.
TEST(PowerLoss, ACommitFlushesTwice) {
    testing::PowerLossFileSystem files;
    auto db = cards::testing::CreateCardFile(files, kPath, kPassword);
    ASSERT_TRUE(db.ok()) << db.status().message();
    std::vector<std::uint64_t> flushes{files.flushes()};
    for (const char16_t* account : {u"a", u"b", u"c", u"d"}) {
        const std::vector<Parameter> values{std::u16string(account)};
        ASSERT_TRUE(ExecuteStatement(*db.value(), "INSERT INTO mb_data (mb_account) VALUES (?)", values).ok());
        flushes.push_back(files.flushes());
    }
    db.value().reset();
    flushes.push_back(files.flushes());
    const std::vector<std::uint64_t> each{flushes[1] - flushes[0], flushes[2] - flushes[1], flushes[3] - flushes[2],
                                          flushes[4] - flushes[3], flushes[5] - flushes[4]};
    EXPECT_EQ(each, (std::vector<std::uint64_t>{3, 2, 2, 2, 1}));
    EXPECT_FALSE(files.exists(JournalPath(kPath)));
}

}  // namespace
}  // namespace jet
