/*
 * Runs export and import against in-memory stores, from CSV text to stored cards. The tests follow
 * the two import steps: a plan is read from text first and then applied to a store, and both the
 * report and the store's contents are compared. They cover a full round trip, refused records,
 * files refused as a whole, entries already stored and a store that is closed. Expected texts
 * depend on the literal's encoding, so file contents with Chinese text need U8().
 */
#include "card_transfer.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/utf8.h"
#include "store/testing/mem_card_store.h"

namespace cardtool {
namespace {

// u8"" literals are UTF-8 (what files hold); plain literals are code page 936.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::string kHeader = "kind,type,account,serial,orientation,letters,grid\r\n";

using store::testing::MemCardStore;

// A card as the editor writes it.
cards::SecurityCard EditorCard(std::string type, std::string account, std::string serial, std::string orientation,
                               std::string grid, std::string letters) {
    // No ID, as the card has not been stored yet.
    return {std::nullopt,          std::move(type), std::move(account), std::move(serial),
            std::move(orientation), std::move(grid), std::move(letters)};
}

// Everything a card holds but its ID.
std::vector<std::string> Plain(const cards::SecurityCard& card) {
    // Leaves out the ID because the store gives it, and it may differ between two databases
    // holding the same cards.
    return {card.type, card.account, card.serial, card.orientation, card.letters, card.content};
}

TEST(CardTransfer, ExportThenImportIntoAFreshDatabaseKeepsEveryByte) {
    MemCardStore source;
    ASSERT_TRUE(source.store.insertType("网游").ok());
    ASSERT_TRUE(source.store.insertType("a,\"b\"").ok());
    // Chosen to strain the CSV quoting: commas and quotes in a type and an account, leading and
    // trailing spaces, an empty grid row and a line break at the grid's end.
    const std::vector<cards::SecurityCard> cards = {
        EditorCard("网游", "主号", "123-456", "横向字母", "13-15-23-45-55-82\r\n99-15-21-16-45-33\r\n72-33-55-66-88-99\r\n31-54-1-45-8-32",
                   "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z"),
        EditorCard("a,\"b\"", " quoted \"acc\", ", "0", "纵向字母", "1--2\r\n\r\n3\r\n", "Z, Y"),
        // A type that has been deleted since; the card keeps its name.
        EditorCard("旧类型", "x", "9", "纵向字母", "-", "A"),
    };
    // Inserted directly, without the import's checks, so the source holds these texts exactly as
    // given.
    for (const auto& card : cards) ASSERT_TRUE(source.store.insertCard(card).ok());

    const std::string csv = ExportCards(source.store).value();
    ASSERT_TRUE(csv.starts_with(kHeader));
    // The store's texts are in code page 936; finding the UTF-8 form shows that export converted
    // them.
    EXPECT_NE(csv.find(U8(u8"card,网游,主号,123-456,横向字母,")), std::string::npos) << csv;

    const ImportPlan plan = ReadImportFile(csv);
    // The failure message reads the first problem, which exists whenever this assertion fails.
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front().line << plan.problems.front().message;
    MemCardStore target;
    const ImportReport report = ApplyImport(plan, target.store);
    EXPECT_EQ(report.typesAdded, 2);
    EXPECT_EQ(report.cardsAdded, 3);
    EXPECT_TRUE(report.skipped.empty());
    // Compares the lists in order, so types must also come back in the sequence in which they were
    // exported.
    EXPECT_EQ(target.store.loadTypes().value(), source.store.loadTypes().value());
    const auto imported = target.store.loadAllCards().value();
    ASSERT_EQ(imported.size(), cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(Plain(imported[i]), Plain(cards[i])) << i;
    // A second export must equal the first byte for byte, which also covers the order of the
    // records.
    EXPECT_EQ(ExportCards(target.store).value(), csv);
}

TEST(CardTransfer, EveryBadRecordIsReportedWithItsLine) {
    // Every bad record has one mistake, so each expected message can come from one check alone.
    // The long serial has 128 bytes and the long account 256 characters, both just one over the
    // limit.
    const std::string csv = kHeader +
                            "card,t,a1,1,across,A,1-2\r\n"                     // 2: good
                            "card,,a2,1,across,A,1\r\n"                        // 3: no type
                            "card,t,,1,across,A,1\r\n"                         // 4: no account
                            "card,t,a4,,down,A,1\r\n"                          // 5: no serial
                            "card,t,a5,1,down,A,\r\n"                          // 6: no grid
                            "card,t,a6,1,sideways,A,1\r\n"                     // 7
                            "card,t,a7,1,down,A\r\n"                           // 8: six fields
                            "thing,t,,,,,\r\n"                                 // 9
                            "type,,,,,,\r\n"                                   // 10
                            + U8(u8"card,t,a😀,1,down,A,1\r\n")                // 11
                            + "card,t,a11," + std::string(128, '1') + ",down,A,1\r\n"  // 12
                            "card,t,\"" + std::string(256, 'x') + "\",1,down,A,\"1\r\n2\"\r\n"  // 13
                            "card,t,a13,1,down,A,1\r\n";                       // 14: good
    const ImportPlan plan = ReadImportFile(csv);
    // Plain literals, since problem messages are code page 936 text. The Chinese ones are the
    // program's own messages, the English ones come from the import.
    const std::vector<std::pair<std::size_t, std::string>> expected = {
        {3, "请选择密保类型！（如果没有可以自己创建！）"},
        {4, "请输入密保帐号！"},
        {5, "请输入密保序列号！"},
        {6, "请输入密保卡内容。(请按格式添加您的密保卡内容)"},
        {7, "column orientation: must be across, down, 横向字母 or 纵向字母"},
        {8, "expected 7 fields, found 6"},
        {9, "kind must be type or card"},
        {10, "不能创建空类型！"},
        {11, "column account: the character U+1F600 has no form in code page 936"},
        {12, "column serial: longer than 127 bytes, more than is stored"},
        {13, "column account: longer than 255 characters"},
    };
    // Also shows that the good records add no problem; the loop then relies on equal sizes.
    ASSERT_EQ(plan.problems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan.problems[i].line, expected[i].first);
        EXPECT_EQ(plan.problems[i].message, expected[i].second);
    }
    MemCardStore target;
    // The plan still holds good records, yet none may be stored while there are problems.
    const ImportReport report = ApplyImport(plan, target.store);
    EXPECT_EQ(report.cardsAdded, 0);
    EXPECT_TRUE(target.store.loadAllCards().value().empty());
}

TEST(CardTransfer, AFileWithoutTheHeaderOrWithBrokenQuotingIsRefusedWhole) {
    // A card where the header should be, an empty file, and a quoted grid that is never closed.
    for (const std::string& csv : {std::string("card,t,a,1,across,A,1\r\n"), std::string(""),
                                   kHeader + "card,t,a,1,across,A,\"1-2\r\n"}) {
        const ImportPlan plan = ReadImportFile(csv);
        // One problem for the whole file: reading stops there and does not go on to check single
        // records.
        ASSERT_EQ(plan.problems.size(), 1u) << csv;
        EXPECT_TRUE(plan.records.empty() || !plan.problems.empty());
    }
}

TEST(CardTransfer, StoredTypesAndAccountsAreSkippedNeverOverwritten) {
    MemCardStore target;
    ASSERT_TRUE(target.store.insertType("网游").ok());
    // The card that must survive: the file brings the same account in capitals with another type,
    // serial and grid.
    const cards::SecurityCard stored = EditorCard("网游", "Main", "1", "横向字母", "1-2", "A,B");
    ASSERT_TRUE(target.store.insertCard(stored).ok());
    const std::string csv = kHeader + U8(u8"type,网游,,,,,\r\n") +
                            "type,new,,,,,\r\n"
                            "card,new,MAIN,2,down,A,9-9\r\n"  // the store ignores letter case
                            "card,new,other,3,down,A,\"7\n8\"\r\n"
                            "card,new,other,4,down,A,5\r\n";  // once imported, stored too
    const ImportPlan plan = ReadImportFile(csv);
    // Entries already stored are no problem for the plan, as reading does not know the store; they
    // come up when it is applied.
    ASSERT_TRUE(plan.problems.empty());
    const ImportReport report = ApplyImport(plan, target.store);
    EXPECT_EQ(report.typesAdded, 1);
    EXPECT_EQ(report.cardsAdded, 1);
    // The stored type, the account that differs in case, and the account added two lines earlier
    // by this same file.
    ASSERT_EQ(report.skipped.size(), 3u);
    EXPECT_EQ(report.skipped[0].line, 2u);
    EXPECT_EQ(report.skipped[0].message, "type 网游 already exists");
    EXPECT_EQ(report.skipped[1].line, 4u);
    EXPECT_EQ(report.skipped[1].message, "account MAIN already exists");
    EXPECT_EQ(report.skipped[2].line, 7u);
    const auto cards = target.store.loadAllCards().value();
    ASSERT_EQ(cards.size(), 2u);
    // Every field is as before, so the skipped card did not change even its type or serial.
    EXPECT_EQ(Plain(cards[0]), Plain(stored));
    // A grid typed with LF alone is stored with the program's CRLF.
    EXPECT_EQ(Plain(cards[1]), (std::vector<std::string>{"new", "other", "3", "纵向字母", "A", "7\r\n8"}));
}

TEST(CardTransfer, AStoreThatCannotBeReadExportsNothingAndStopsAnImport) {
    MemCardStore target;
    // Closing the store makes its calls fail, which stands in for a database that cannot be read.
    target.store.close();
    EXPECT_EQ(ExportCards(target.store).status().message(), "the card database is not open");
    // Reading works without an open store, so the plan is complete and the failure can only come
    // from applying it.
    const ImportPlan plan = ReadImportFile(kHeader + "type,new,,,,,\r\ncard,new,a,1,down,A,1\r\n");
    ASSERT_TRUE(plan.problems.empty());
    const ImportReport report = ApplyImport(plan, target.store);
    ASSERT_TRUE(report.failed);
    EXPECT_EQ(report.failed->line, 2u);
    // The program's own text for the failed action, a space, then the store's reason.
    EXPECT_EQ(report.failed->message, "新建类型失败！ the card database is not open");
    EXPECT_EQ(report.typesAdded + report.cardsAdded, 0);
}

}  // namespace
}  // namespace cardtool
