// Opening the card database, closing it, transactions, other programs on the same file
// and files that open but cannot be read.
#include "store/card_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cards/card_schema.h"
#include "jet/testing/damaged_files.h"
#include "jet/tools/template_builder.h"
#include "store/card_store_test_fixture.h"

namespace store::testing {
namespace {

// An empty password leaves PWD out, and a path without a folder leaves DefaultDir out. Inside
// braces a closing brace is doubled, so the password p;w} is written as {p;w}}}.
TEST(DatabaseConnectionText, IsBuiltKeywordByKeyword) {
    const struct {
        std::string path;
        std::string password;
        std::string expected;
    } cases[] = {
        {"C:\\run\\orbelsoft1.mdb", "rdx7364",
         "DBQ=C:\\run\\orbelsoft1.mdb;DefaultDir=C:\\run;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"
         "PWD=rdx7364;"},
        {"orbelsoft1.mdb", "pw", "DBQ=orbelsoft1.mdb;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;PWD=pw;"},
        {"C:\\a.mdb", "", "DBQ=C:\\a.mdb;DefaultDir=C:;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"},
        // 0x5C as the second byte of a double-byte character is no folder separator.
        {"C:\\卡\x95\x5C.mdb", "", "DBQ=C:\\卡\x95\x5C.mdb;DefaultDir=C:;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"},
        {"\x95\x5C.mdb", "", "DBQ=\x95\x5C.mdb;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"},
        // A value that would end early or add a keyword goes in braces.
        {"C:\\a;PWD=x\\b.mdb", "p;w}",
         "DBQ={C:\\a;PWD=x\\b.mdb};DefaultDir={C:\\a;PWD=x};Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;"
         "PWD={p;w}}};"},
    };
    // The whole text is compared, so the order of the keywords and the last semicolon count as
    // well.
    for (const auto& c : cases) EXPECT_EQ(DatabaseConnection::ConnectionText(c.path, c.password), c.expected);
}

TEST_P(CardStoreTest, AFailedOpenSaysWhyAndKeepsTheOpenConnection) {
    insert(Card("游戏", "abc"));
    // path(1) is a sound file that opens with the right password further down, so the password
    // alone can be the cause here.
    for (const char* wrong : {"wrong", ""}) {
        EXPECT_EQ(store_->open(path(1), wrong).code(), base::StatusCode::PermissionDenied) << wrong;
    }
    for (const auto& unopenable : files_->unopenable()) {
        const base::Status opened = store_->open(unopenable, kPassword);
        EXPECT_FALSE(opened.ok()) << unopenable;
        // A bare failure is not enough: the user needs a reason, so the message must hold
        // something.
        EXPECT_FALSE(opened.message().empty()) << unopenable;
    }
    EXPECT_TRUE(store_->isOpen());
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), Texts{"abc"});
    // Writing must still work too, which shows the kept connection has not turned into a read-only
    // one.
    EXPECT_TRUE(store_->insertCard(Card("游戏", "def")).ok());

    // A successful open replaces the connection.
    ASSERT_TRUE(store_->open(path(1), kPassword).ok());
    // The first file holds "abc" and "def", so an empty list proves that reads now come from the
    // second.
    EXPECT_TRUE(Value(store_->loadAllCards()).empty());
}

TEST_P(CardStoreTest, AClosedStoreFailsEveryReadAndWrite) {
    insert(Card("游戏", "abc"));
    ASSERT_TRUE(store_->insertType("游戏").ok());
    store_->close();
    // Closing twice on purpose: the second close must do no harm.
    store_->close();
    EXPECT_FALSE(store_->isOpen());
    // The update carries an ID because a card without one is refused before the connection is
    // asked, with a different message that would fail the check below.
    const std::vector<base::Status> failures = {
        store_->loadAllCards().status(),
        store_->loadCardSummaries().status(),
        store_->listAllCards().status(),
        store_->listFoundCards(SearchColumn::Account, "a").status(),
        store_->findCardsByAccount("abc").status(),
        store_->searchCards(SearchColumn::Account, "a").status(),
        store_->loadTypes().status(),
        store_->typeExists("游戏").status(),
        store_->insertCard(Card("游戏", "x")),
        store_->updateCard(WithId(Card("游戏", "x"), 1)),
        store_->deleteCard(1),
        store_->insertType("x"),
        store_->deleteType("游戏"),
        store_->beginTransaction(),
    };
    // Comparing the message, not just failure, makes sure each call failed for being closed and
    // not for another reason.
    for (const base::Status& failure : failures) EXPECT_EQ(failure.message(), "the card database is not open");
    EXPECT_FALSE(store_->open(path(), "wrong").ok());
    // A failed open on a closed store must leave it closed.
    EXPECT_FALSE(store_->isOpen());
}

TEST_P(CardStoreTest, ATransactionKeepsAllItsWritesOrNone) {
    insert(Card("网游", "before"));
    ASSERT_TRUE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertType("网游").ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "one")).ok());
    // "ONE" finds "one" because the engine compares text without regard to case.
    EXPECT_EQ(Accounts(Value(store_->findCardsByAccount("ONE"))), Texts{"one"});  // seen inside
    store_->abandonTransaction();
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), Texts{"before"});
    // The abandoned writes went to two tables, so both are checked.
    EXPECT_TRUE(Value(store_->loadTypes()).empty());

    // A refused write part-way drops the writes before it.
    ASSERT_TRUE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "two")).ok());
    // 128 digits scramble to 256 characters, more than the serial column takes; 127 digits, giving
    // 254, would still fit.
    EXPECT_FALSE(store_->insertCard(Card("网游", "long", std::string(128, '7'))).ok());
    store_->abandonTransaction();
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), Texts{"before"});

    ASSERT_TRUE(store_->beginTransaction().ok());
    // The refused second begin must not disturb the first: the writes after it are still
    // committed.
    EXPECT_FALSE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "three")).ok());
    ASSERT_TRUE(store_->insertType("网游").ok());
    ASSERT_TRUE(store_->commitTransaction().ok());
    // The commit above ended the transaction, so there is none left to commit.
    EXPECT_FALSE(store_->commitTransaction().ok());
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), (Texts{"before", "three"}));
    EXPECT_EQ(Value(store_->loadTypes()), Texts{"网游"});

    // Closing drops a transaction that was not committed.
    ASSERT_TRUE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "four")).ok());
    store_->close();
    // Reopening reads the file itself, so "four" would show up here if closing had kept it.
    ASSERT_TRUE(store_->open(path(), kPassword).ok());
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), (Texts{"before", "three"}));
}

// Beside the program: a reader opens while it writes; a second writer is told why not.
TEST(CardStoreBesideAWriter, ReadsWhatWasCommittedAndASecondWriterIsBusy) {
    DiskFiles files;
    // Three stores with a connection each stand in for three programs on one file.
    CardStore program, reader, writer;
    ASSERT_TRUE(program.open(files.path(0), kPassword).ok());
    ASSERT_TRUE(program.insertCard(Card("网游", "a")).ok());
    // The second writer is turned away at the open, before it could try a write.
    EXPECT_EQ(writer.open(files.path(0), kPassword).code(), base::StatusCode::Busy);
    // The card was inserted outside a transaction and is therefore already committed when the
    // reader opens.
    ASSERT_TRUE(reader.open(files.path(0), kPassword, AccessMode::ReadOnly).ok());
    EXPECT_EQ(Accounts(Value(reader.loadAllCards())), Texts{"a"});
    reader.close();
    EXPECT_TRUE(program.insertCard(Card("网游", "b")).ok());
}

// Files that open but whose cards cannot be read: the read fails with the reason.
TEST(CardStoreOnDamagedFiles, AFailedReadIsNeverAnEmptyList) {
    // Built with the password that kPassword stands for, since the stores below open the built
    // files with it. This sound copy is kept for the end of the test.
    const auto good = jet::BuildTemplate(u"secret", cards::CardSchema());
    ASSERT_TRUE(good.ok());
    DiskFiles files;
    {
        // The inner scope destroys the store, and with it the connection, before the file is read
        // as raw bytes.
        CardStore store;
        ASSERT_TRUE(store.open(files.path(0), kPassword).ok());
        ASSERT_TRUE(store.insertCard(Card("网游", "a")).ok());
    }
    std::ifstream in(files.path(0), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const jet::Bytes filled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Enough of the file stays intact for it to open, so the damage shows only when cards are
    // read.
    const auto zeroed = jet::testing::WithTablePagesZeroed(filled, u"secret", "mb_data");
    ASSERT_TRUE(zeroed.ok()) << zeroed.status().message();
    // An empty schema gives a valid database that lacks the tables, which must be told apart from
    // a damaged one: NotFound, not Corrupt.
    const auto no_card_tables = jet::BuildTemplate(u"secret", {});
    ASSERT_TRUE(no_card_tables.ok());
    const struct {
        const char* what;
        const jet::Bytes& bytes;
        base::StatusCode code;
    } cases[] = {
        {"card table zeroed", zeroed.value(), base::StatusCode::Corrupt},
        {"no card tables", no_card_tables.value(), base::StatusCode::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = files.path(1);
        {
            // The block closes the stream, so all bytes are written before the store opens the
            // file. Truncating removes what the previous case left.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        CardStore store;
        // The open has to succeed, or the reads below would fail merely because the store is
        // closed.
        ASSERT_TRUE(store.open(path, kPassword, AccessMode::ReadOnly).ok());
        const auto cards = store.loadAllCards();
        EXPECT_EQ(cards.status().code(), c.code) << cards.status().message();
        EXPECT_FALSE(store.loadCardSummaries().ok());
        EXPECT_FALSE(store.findCardsByAccount("a").ok());
    }
    // The second file is sound again for the check at the end.
    std::ofstream out(files.path(1), std::ios::binary | std::ios::trunc);
    // `out` is declared after `files` and so destroyed before it, which flushes these bytes before
    // the files are cleaned up.
    out.write(reinterpret_cast<const char*>(good->data()), static_cast<std::streamsize>(good->size()));
}

}  // namespace
}  // namespace store::testing
