#include "jet/table/used_pages.h"

#include <gtest/gtest.h>

#include "cards/testing/card_workload.h"
#include "jet/sql/statement_executor.h"
#include "jet/storage/page_allocator.h"
#include "jet/storage/usage_map.h"
#include "jet/table/open_database.h"
#include "jet/table/table_def.h"
#include "jet/testing/power_loss_file_system.h"
#include "jet/tools/check.h"

namespace jet {
namespace {

constexpr char16_t kPassword[] = u"secret";
constexpr char kPath[] = "cards.mdb";

// A free map that offers a page some object still uses (damaged, or left stale by
// another program) must not cost that object its page: the allocator skips it, counts
// it and takes another; a page nothing uses is reused as before.
TEST(PageAllocator, TakesNoPageAnObjectStillUses) {
    testing::PowerLossFileSystem files;
    auto db = cards::testing::CreateCardFile(files, kPath, kPassword);
    ASSERT_TRUE(db.ok()) << db.status().message();
    Database& database = *db.value();
    for (const char16_t* account : {u"a", u"b", u"c"}) {
        const std::vector<Parameter> values{std::u16string(account)};
        ASSERT_TRUE(ExecuteStatement(database, "INSERT INTO mb_data (mb_account) VALUES (?)", values).ok());
    }
    auto tables = database.userTables();
    ASSERT_TRUE(tables.ok());
    std::uint32_t tdef = 0;
    for (const auto& t : tables.value()) {
        if (NameEquals(t.name, "mb_data")) tdef = t.tdef_page();
    }
    auto def = LoadTableDef(database.pager(), tdef);
    ASSERT_TRUE(def.ok());
    auto owned = ReadUsageMap(database.pager(), def->owned_map);
    ASSERT_TRUE(owned.ok() && !owned->empty());
    const std::uint32_t free_map = database.header().free_map;

    // Marks pages free behind the engine's back; one of them is truly unused.
    ASSERT_TRUE(database.pager().begin().ok());
    auto unused = database.pager().appendPage();
    ASSERT_TRUE(unused.ok());
    const struct {
        const char* what;
        std::uint32_t page;
    } in_use[] = {
        {"a data page of the table", owned->front()},
        {"the table's definition", tdef},
        {"the page holding its maps", PageOf(def->owned_map)},
    };
    for (const auto& c : in_use) {
        ASSERT_TRUE(SetUsageMapBit(database.pager(), free_map, free_map, c.page, true).ok()) << c.what;
    }
    ASSERT_TRUE(SetUsageMapBit(database.pager(), free_map, free_map, unused.value(), true).ok());
    ASSERT_TRUE(database.pager().commit().ok());
    const std::uint32_t pages_before = database.pager().pageCount();

    // A memo too long to stay in its row needs a page of its own.
    const std::vector<Parameter> values{std::u16string(u"d"), std::u16string(2000, u'x')};
    ASSERT_TRUE(ExecuteStatement(database, "INSERT INTO mb_data (mb_account, mb_text) VALUES (?, ?)", values).ok());
    EXPECT_EQ(database.pager().pageCount(), pages_before);  // the unused page was taken
    EXPECT_EQ(database.pager().refusedFreePages(), std::size(in_use));
    for (const auto& c : in_use) {
        auto still_free = UsageMapContains(database.pager(), free_map, c.page);
        ASSERT_TRUE(still_free.ok());
        EXPECT_TRUE(still_free.value()) << c.what << " was taken";
    }
    auto rows = cards::testing::ReadCardRows(database);
    ASSERT_TRUE(rows.ok()) << rows.status().message();
    EXPECT_EQ(rows->size(), 4u);
    // The check finds only what this test did to the free map.
    const auto report = CheckDatabase(database);
    EXPECT_EQ(report.problems.size(), std::size(in_use)) << ::testing::PrintToString(report.problems);
    for (const auto& problem : report.problems) {
        EXPECT_NE(problem.find("is marked free in the global map"), std::string::npos) << problem;
    }
}

// A statement that takes a free page and is then dropped leaves the page free: the
// next statement is offered it again and takes it rather than refusing it.
TEST(PageAllocator, APageADroppedStatementTookIsFreeAgain) {
    testing::PowerLossFileSystem files;
    auto db = cards::testing::CreateCardFile(files, kPath, kPassword);
    ASSERT_TRUE(db.ok()) << db.status().message();
    Pager& pager = db.value()->pager();
    const std::uint32_t free_map = db.value()->header().free_map;
    const std::uint32_t pages = pager.pageCount();

    std::vector<std::uint32_t> taken;
    for (int statement = 0; statement < 2; ++statement) {
        ASSERT_TRUE(pager.begin().ok());
        auto page = AllocatePage(pager, free_map);
        ASSERT_TRUE(page.ok()) << page.status().message();
        taken.push_back(page.value());
        pager.abandon();
    }
    EXPECT_LT(taken[0], pages);  // a page the free map offered
    EXPECT_EQ(taken[1], taken[0]);
    EXPECT_EQ(pager.refusedFreePages(), 0u);
}

}  // namespace
}  // namespace jet
