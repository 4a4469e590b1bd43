// Finding cards by account, type and search keyword.
#include "store/card_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jet/sql/statement_executor.h"
#include "store/card_store_test_fixture.h"

namespace store::testing {
namespace {

// An account or type must match as a whole, so "ab" finds nothing, while letter case is ignored.
// Full-width letters equal their ordinary forms too, which is why "abc" finds both "ABC" and
// "ａｂｃ".
TEST_P(CardStoreTest, AccountsAndTypesMatchWithoutRegardToCase) {
    insert(Card("网游", "ABC"));
    insert(Card("网游", "abcd"));
    insert(Card("网游", "ａｂｃ"));
    EXPECT_EQ(Accounts(Value(store_->findCardsByAccount("abc"))), (Texts{"ABC", "ａｂｃ"}));
    EXPECT_TRUE(Value(store_->findCardsByAccount("ab")).empty());
    ASSERT_TRUE(store_->insertType("Game").ok());
    EXPECT_TRUE(Value(store_->typeExists("GAME")));
    EXPECT_FALSE(Value(store_->typeExists("Gam")));
}

TEST_P(CardStoreTest, ApostrophesAreOrdinaryCharacters) {
    insert(Card("it's", "O'Brien"));
    insert(Card("plain", "x' OR '1'='1"));
    EXPECT_EQ(Accounts(Value(store_->findCardsByAccount("o'brien"))), Texts{"O'Brien"});
    EXPECT_EQ(Accounts(Value(store_->searchCards(SearchColumn::Type, "'"))), Texts{"O'Brien"});
    EXPECT_EQ(Accounts(Value(store_->searchCards(SearchColumn::Account, "' OR '"))), Texts{"x' OR '1'='1"});
    // The stored account has an x in front, so this text equals no account. If its first
    // apostrophe ended an SQL literal, the condition would hold for both cards.
    EXPECT_TRUE(Value(store_->findCardsByAccount("' OR '1'='1")).empty());
    ASSERT_TRUE(store_->insertType("it's").ok());
    EXPECT_TRUE(Value(store_->typeExists("IT'S")));
    ASSERT_TRUE(store_->deleteType("it's").ok());
    EXPECT_TRUE(Value(store_->loadTypes()).empty());
}

TEST_P(CardStoreTest, SearchKeywordsActAsPatterns) {
    insert(Card("网游", "Alpha"));
    insert(Card("网游", ""));
    insert(Card("银行", "beta_1"));
    insert(Card("网游", "50%off"));
    // A row written by another program may hold null.
    store_->close();
    {
        // The handle lives only in this block, so it is gone before the store opens the same
        // database again.
        auto direct = files_->openDirectly();
        ASSERT_TRUE(direct.ok());
        const std::vector<jet::Parameter> null_row{std::u16string(u"3132")};
        ASSERT_TRUE(jet::ExecuteStatement(*direct.value(), "INSERT INTO mb_data (mb_sn) VALUES (?)", null_row).ok());
    }
    ASSERT_TRUE(store_->open(path(), kPassword).ok());

    // A keyword may match anywhere in the value. "_" stands for one character, so the empty
    // account drops out, and "%" for any run, so "0%f" finds "50%off". The null row appears in no
    // list, not even for "%" or the empty keyword.
    const struct {
        SearchColumn column;
        std::string keyword;
        Texts accounts;
    } cases[] = {
        {SearchColumn::Account, "ALP", {"Alpha"}},
        {SearchColumn::Account, "_", {"Alpha", "beta_1", "50%off"}},
        {SearchColumn::Account, "%", {"Alpha", "", "beta_1", "50%off"}},
        {SearchColumn::Account, "", {"Alpha", "", "beta_1", "50%off"}},
        {SearchColumn::Account, "a_1", {"beta_1"}},
        {SearchColumn::Account, "0%f", {"50%off"}},
        {SearchColumn::Account, "zzz", {}},
        {SearchColumn::Type, "银", {"beta_1"}},
        {SearchColumn::Type, "游", {"Alpha", "", "50%off"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Accounts(Value(store_->searchCards(c.column, c.keyword))), c.accounts) << c.keyword;
        EXPECT_EQ(Accounts(Value(store_->searchCardSummaries(c.column, c.keyword))), c.accounts) << c.keyword;
        // The listing is read back through the store, and must give the same accounts in the same
        // order as the two direct searches.
        CardListing found = Value(store_->listFoundCards(c.column, c.keyword));
        EXPECT_EQ(Accounts(ReadListing(*store_, found)), c.accounts) << c.keyword;
    }
}

}  // namespace
}  // namespace store::testing
