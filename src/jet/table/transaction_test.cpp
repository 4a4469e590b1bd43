/*
 * Runs SQL through a Transaction over an in-memory database and compares the file's raw bytes
 * before and after. One test commits three inserts together; the other drops its work by leaving
 * scope and by a failed statement. Both finish with a row count and a consistency check of the
 * database.
 */
#include "jet/table/transaction.h"

#include <gtest/gtest.h>

#include "cards/card_schema.h"
#include "jet/tools/check.h"
#include "jet/table/database.h"
#include "jet/sql/statement_executor.h"
#include "jet/tools/template_builder.h"

namespace jet {
namespace {

constexpr std::string_view kInsert = "INSERT INTO mb_types (mb_type) VALUES (?)";

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto file = std::make_unique<MemFile>(BuildTemplate(u"", cards::CardSchema()).value());
        // Borrowed before the file moves into the database, so the tests can look at the bytes
        // beneath it; valid only while db_ lives.
        file_ = file.get();
        auto db = Database::Open(std::move(file), u"");
        ASSERT_TRUE(db.ok()) << db.status().message();
        db_ = std::move(db).value();
    }

    // Takes the interface, so the same insert runs through a Transaction or straight on the
    // database. Each char is widened by itself, which suits ASCII text only.
    static base::Status Insert(DatabaseAccess& db, std::string_view type) {
        const Parameter value = std::u16string(type.begin(), type.end());
        return ExecuteStatement(db, kInsert, {&value, 1}).status();
    }

    // A failed query is reported as a test failure and counts as 0 rows, so the caller can go on.
    static std::size_t Rows(DatabaseAccess& db) {
        auto rows = ExecuteStatement(db, "SELECT * FROM mb_types", {});
        EXPECT_TRUE(rows.ok()) << rows.status().message();
        return rows.ok() ? rows->rows.size() : 0;
    }

    void ExpectSound() {
        const auto report = CheckDatabase(*db_);
        EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.problems);
    }

    MemFile* file_ = nullptr;
    std::unique_ptr<Database> db_;
};

TEST_F(TransactionTest, StatementsReachTheFileTogetherAtCommit) {
    const Bytes before = file_->contents();
    Transaction transaction(*db_);
    for (const char* type : {"a", "b", "c"}) ASSERT_TRUE(Insert(transaction, type).ok());
    EXPECT_EQ(Rows(transaction), 3u);  // its own changes are seen
    EXPECT_EQ(file_->contents(), before);
    ASSERT_TRUE(transaction.commit().ok());
    EXPECT_NE(file_->contents(), before);
    EXPECT_EQ(Rows(*db_), 3u);
    ExpectSound();
}

TEST_F(TransactionTest, AFailedStatementOrNoCommitLeavesEverythingAsBefore) {
    ASSERT_TRUE(Insert(*db_, "kept").ok());
    // Taken after "kept" is stored, so the file must come back to one row, not to an empty table.
    const Bytes before = file_->contents();
    {
        Transaction transaction(*db_);
        ASSERT_TRUE(Insert(transaction, "a").ok());
    }  // never committed
    {
        Transaction transaction(*db_);
        ASSERT_TRUE(Insert(transaction, "a").ok());
        ASSERT_TRUE(Insert(transaction, "b").ok());
        transaction.abandonStatement();  // what the executor does when a statement fails on the way
        // The state is Failed now, so beginStatement() refuses "c" and commit() has nothing it may
        // write.
        EXPECT_FALSE(Insert(transaction, "c").ok());
        EXPECT_FALSE(transaction.commit().ok());
    }
    EXPECT_EQ(file_->contents(), before);
    EXPECT_EQ(Rows(*db_), 1u);
    // The connection writes on as usual.
    ASSERT_TRUE(Insert(*db_, "after").ok());
    EXPECT_EQ(Rows(*db_), 2u);
    ExpectSound();
}

}  // namespace
}  // namespace jet
