// Cards and types written, read back, changed and deleted.
#include "store/card_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/content_scrambler.h"
#include "jet/sql/statement_executor.h"
#include "store/card_store_test_fixture.h"

namespace store::testing {
namespace {

TEST_P(CardStoreTest, AnEmptyDatabaseGivesEmptyLists) {
    EXPECT_TRUE(Value(store_->loadAllCards()).empty());
    EXPECT_TRUE(Value(store_->loadTypes()).empty());
    EXPECT_TRUE(Value(store_->searchCards(SearchColumn::Type, "%")).empty());
}

TEST_P(CardStoreTest, CardsComeBackAsStoredInStoreOrder) {
    SecurityCard first = Card("网游", "玩家'一号", std::string(127, '7'));  // 254 bytes scrambled
    first.content = std::string(5000, 'g');  // a grid far longer than any text column
    const SecurityCard second = Card("", "b");
    insert(first);
    insert(second);
    const auto cards = Value(store_->loadAllCards());
    ASSERT_EQ(cards.size(), 2u);
    first.id = 1;
    EXPECT_EQ(cards[0], first);
    EXPECT_EQ(cards[1].id, 2);
    EXPECT_EQ(cards[1].type, "");
}

TEST_P(CardStoreTest, SummariesShowTheFullCardsInTheSameOrder) {
    SecurityCard long_grid = Card("网游", "玩家'一号");
    long_grid.content = std::string(5000, 'g');
    insert(long_grid);
    insert(Card("银行", "gone"));
    insert(Card("", "ＡＢＣ"));
    ASSERT_TRUE(store_->deleteCard(2).ok());
    insert(Card("网游", "last"));
    std::vector<CardSummary> expected;
    for (const SecurityCard& card : Value(store_->loadAllCards())) expected.push_back({card.id.value(), card.type, card.account});
    ASSERT_EQ(expected.size(), 3u);
    const CardSummaryList summaries = Value(store_->loadCardSummaries());
    std::vector<CardSummary> listed;
    for (std::size_t i = 0; i < summaries.size(); ++i) listed.push_back(summaries.copyAt(i));
    EXPECT_EQ(listed, expected);
}

// A listing holds no texts: whatever stretch of it is read must match the cards as
// stored, after deletes and an update that made a row longer.
TEST_P(CardStoreTest, AListingReadsAnyStretchOfTheCardsInStoreOrder) {
    for (const char* account : {"first", "gone", "ＡＢＣ", "fourth"}) insert(Card("网游", account));
    ASSERT_TRUE(store_->deleteCard(2).ok());
    SecurityCard grown = WithId(Card("银行", std::string(200, 'x')), 1);
    grown.content = std::string(3000, 'g');
    ASSERT_TRUE(store_->updateCard(grown).ok());
    insert(Card("", "last"));
    std::vector<CardSummary> stored;
    for (const SecurityCard& card : Value(store_->loadAllCards())) stored.push_back({card.id.value(), card.type, card.account});
    ASSERT_EQ(stored.size(), 4u);

    CardListing listing = Value(store_->listAllCards());
    ASSERT_EQ(listing.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(listing.idAt(i), stored[i].id);
    const struct {
        std::size_t first, count, expected_first, expected_count;
    } stretches[] = {{0, 100, 0, 4}, {1, 1, 1, 1}, {2, 5, 2, 2}, {4, 1, 4, 0}, {9, 3, 4, 0}};
    for (const auto& s : stretches) {
        const auto from = stored.begin() + static_cast<std::ptrdiff_t>(s.expected_first);
        EXPECT_EQ(Value(store_->readListedCards(listing, s.first, s.count)),
                  std::vector<CardSummary>(from, from + static_cast<std::ptrdiff_t>(s.expected_count)))
            << s.first << "+" << s.count;
    }
}

// Rows may move beneath a listing (a compaction rewrites the file): it finds its cards
// again by ID, and a card that is gone reads as its ID alone.
TEST_P(CardStoreTest, AListingFindsMovedCardsByTheirIdAndShowsDeletedOnesEmpty) {
    if (GetParam() == Backend::Memory) GTEST_SKIP() << "rows in memory keep their places and IDs are not given";
    for (const char* account : {"moved", "deleted", "stays"}) insert(Card("网游", account));
    CardListing listing = Value(store_->listAllCards());
    store_->close();
    {
        auto direct = files_->openDirectly();
        ASSERT_TRUE(direct.ok()) << direct.status().message();
        jet::TableAccess& table = *direct.value()->table("mb_data").value();
        std::vector<std::pair<jet::RowId, std::vector<jet::Value>>> rows;
        ASSERT_TRUE(table.scan([&](jet::RowId at, const std::vector<jet::Value>& values) {
            rows.emplace_back(at, values);
            return true;
        }).ok());
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_TRUE(direct.value()->beginStatement().ok());
        ASSERT_TRUE(table.remove(rows[0].first).ok());
        ASSERT_TRUE(table.remove(rows[1].first).ok());
        // The first card again, with its own ID, behind the last one.
        ASSERT_TRUE(table.insert(std::vector<std::optional<jet::Value>>(rows[0].second.begin(), rows[0].second.end())).ok());
        ASSERT_TRUE(direct.value()->commitStatement().ok());
    }
    ASSERT_TRUE(store_->open(path(), kPassword).ok());
    const std::vector<CardSummary> expected{{1, "网游", "moved"}, {2, "", ""}, {3, "网游", "stays"}};
    EXPECT_EQ(ReadListing(*store_, listing), expected);
    EXPECT_EQ(Value(store_->readListedCards(listing, 0, 1)), std::vector<CardSummary>{expected[0]});
    // A fresh listing has the cards in their new store order.
    CardListing fresh = Value(store_->listAllCards());
    EXPECT_EQ(Accounts(ReadListing(*store_, fresh)), (Texts{"stays", "moved"}));
}

TEST_P(CardStoreTest, UpdateChangesTheCardWithItsIdAlone) {
    insert(Card("网游", "shared", "01"));
    insert(Card("网游", "other", "02"));
    insert(Card("网游", "SHARED", "03"));
    ASSERT_TRUE(store_->updateCard(WithId(Card("新类型", "renamed", "99"), 3)).ok());
    const auto cards = Value(store_->loadAllCards());
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(Accounts(cards), (Texts{"shared", "other", "renamed"}));
    EXPECT_EQ(cards[2], WithId(Card("新类型", "renamed", "99"), 3));
    EXPECT_EQ(cards[0].serial, "01");
    // A card deleted meanwhile changes nothing, and that is no failure; a card that was
    // never stored has nothing to name it by.
    EXPECT_TRUE(store_->updateCard(WithId(Card("x", "y"), 9)).ok());
    EXPECT_EQ(store_->updateCard(Card("x", "y")).code(), base::StatusCode::InvalidArgument);
    EXPECT_EQ(Value(store_->loadAllCards()), cards);
}

// Serial and grid lie scrambled in the file, both as written now and as written by
// earlier versions, and read back plain.
TEST_P(CardStoreTest, SerialAndGridAreStoredScrambled) {
    insert(Card("网游", "new", "1234-5678"));
    store_->close();
    {
        auto direct = files_->openDirectly();
        ASSERT_TRUE(direct.ok());
        auto stored = jet::ExecuteStatement(*direct.value(), "SELECT mb_sn, mb_text FROM mb_data", {});
        ASSERT_TRUE(stored.ok());
        ASSERT_EQ(stored->rows.size(), 1u);
        const auto text = [&](std::size_t column) {
            const auto& unicode = std::get<std::u16string>(stored->rows[0][column]);
            return std::string(unicode.begin(), unicode.end());  // the alphabet is ASCII
        };
        EXPECT_EQ(text(0).size(), 18u);
        EXPECT_EQ(cards::ContentScrambler::unscramble(text(0)), "1234-5678");
        EXPECT_EQ(cards::ContentScrambler::unscramble(text(1)), "41,42;43,44");
        // "12" and "3-4" as an earlier version scrambled them.
        const std::vector<jet::Parameter> old_card{std::u16string(u"old"), std::u16string(u"o3n3"), std::u16string(u"s5e5n5")};
        ASSERT_TRUE(
            jet::ExecuteStatement(*direct.value(), "INSERT INTO mb_data (mb_account, mb_sn, mb_text) VALUES (?, ?, ?)", old_card)
                .ok());
    }
    ASSERT_TRUE(store_->open(path(), kPassword).ok());
    const auto old = Value(store_->findCardsByAccount("old"));
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].serial, "12");
    EXPECT_EQ(old[0].content, "3-4");
}

TEST_P(CardStoreTest, OverLongValuesAreRefusedAndNothingIsStored) {
    insert(Card("网游", "abc"));
    const auto before = Value(store_->loadAllCards());
    std::string chinese_255;
    for (int i = 0; i < 255; ++i) chinese_255 += "卡";
    const SecurityCard too_long[] = {
        Card("网游", "new", std::string(128, '7')),  // a scrambled serial of 256 bytes
        Card("网游", chinese_255 + "x"),
        Card(std::string(300, 't'), "new"),
        Card("网游", "ab\x81"),  // no code page 936 text: a lead byte without its trail
    };
    EXPECT_EQ(store_->insertCard(too_long[3]).message(), "the bytes 81 are no character of code page 936");
    for (const auto& card : too_long) {
        EXPECT_FALSE(store_->insertCard(card).ok());
        EXPECT_FALSE(store_->updateCard(WithId(card, 1)).ok());
    }
    EXPECT_EQ(Value(store_->loadAllCards()), before);
    EXPECT_FALSE(store_->insertType(std::string(256, 't')).ok());
    EXPECT_TRUE(Value(store_->loadTypes()).empty());
    // 255 characters, 510 bytes, fit.
    EXPECT_TRUE(store_->insertCard(Card("网游", chinese_255)).ok());
}

TEST_P(CardStoreTest, DeletingACardByItsId) {
    insert(Card("网游", "a"));
    insert(Card("网游", "b"));
    EXPECT_TRUE(store_->deleteCard(99).ok());
    EXPECT_TRUE(store_->deleteCard(-1).ok());
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), (Texts{"a", "b"}));
    EXPECT_TRUE(store_->deleteCard(1).ok());
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), Texts{"b"});
    insert(Card("网游", "c"));
    EXPECT_EQ(Value(store_->loadAllCards()).back().id, 3);  // numbers are never reused
}

TEST_P(CardStoreTest, DeletingATypeLeavesItsCards) {
    for (const char* type : {"网游", "银行", "WANGYOU"}) ASSERT_TRUE(store_->insertType(type).ok());
    insert(Card("网游", "a"));
    EXPECT_EQ(Value(store_->loadTypes()), (Texts{"网游", "银行", "WANGYOU"}));
    ASSERT_TRUE(store_->deleteType("wangyou").ok());
    ASSERT_TRUE(store_->deleteType("网游").ok());
    EXPECT_TRUE(store_->deleteType("unknown").ok());
    EXPECT_EQ(Value(store_->loadTypes()), Texts{"银行"});
    const auto cards = Value(store_->loadAllCards());
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].type, "网游");
}

}  // namespace
}  // namespace store::testing
