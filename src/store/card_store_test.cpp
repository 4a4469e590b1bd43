/*
 * Runs one set of store tests against two kinds of database, one in memory and one made of real
 * files on disk, so that both must behave alike. The fixture picks the backend from the test
 * parameter, builds a store on its connector and opens file 0 before each test body. Tests then
 * write through the store and read back, or close it and use a direct handle to plant or inspect
 * raw rows. Connection text, a second writer and damaged files are tested without the fixture. On
 * disk, each set of files is checked for soundness when it is destroyed.
 */
#include "store/card_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cards/card_schema.h"
#include "cards/content_scrambler.h"
#include "jet/tools/check.h"
#include "jet/sql/driver_connect.h"
#include "jet/storage/file.h"
#include "jet/table/open_database.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/damaged_files.h"
#include "jet/testing/mem_database.h"

namespace store {
namespace {

// The disk files are built and checked with the literal u"secret", so a change here must be made
// there as well.
constexpr const char* kPassword = "secret";

// Cards as the card editor makes them.
SecurityCard Card(std::string type, std::string account, std::string serial = "3132") {
    // The id stays empty because the database assigns it on insert. An update refuses a card
    // without one.
    return {std::nullopt, std::move(type), std::move(account), std::move(serial), "横向字母", "41,42;43,44",
            "A,B,C"};
}

// Works on its own copy, so the caller's card keeps its id or lack of one.
SecurityCard WithId(SecurityCard card, std::int32_t id) {
    card.id = id;
    return card;
}

// Keeps the order of the cards, so comparing with a list of accounts also checks the order in
// which the store returned them.
std::vector<std::string> Accounts(const std::vector<SecurityCard>& cards) {
    std::vector<std::string> accounts;
    for (const auto& card : cards) accounts.push_back(card.account);
    return accounts;
}

using Texts = std::vector<std::string>;

// The value of a read that must succeed.
template <typename T>
T Value(base::Result<T> result) {
    // A fatal assertion cannot be used in a function that returns a value. A failed read is
    // recorded here and an empty T handed back, so the test goes on and T needs a default
    // constructor.
    EXPECT_TRUE(result.ok()) << result.status().message();
    return result.ok() ? std::move(result).value() : T{};
}

// Two database files, each opening only with kPassword: in memory behind the
// engine's connection-text handling, or real files on disk made from the template
// and opened exactly as the program opens them.
class DatabaseFiles {
public:
    // The fixture deletes its files through this base class, and the disk version does its final
    // check in its destructor.
    virtual ~DatabaseFiles() = default;
    virtual std::string path(int which) const = 0;
    // An empty connector means that the store should be built with its own default one.
    virtual DatabaseConnection::Connector connector() = 0;
    // A handle of its own on file 0, to set up what the store never writes.
    virtual base::Result<std::unique_ptr<jet::DatabaseAccess>> openDirectly() = 0;
    // Paths that name no database that opens.
    virtual std::vector<std::string> unopenable() const { return {path(0) + ".missing"}; }
};

// Imitates opening by path and password: the store's connection text is taken apart by the engine
// and the resulting path is looked up among two in-memory databases. The connector holds a pointer
// to this object, which must therefore outlive any store using it.
class MemoryFiles final : public DatabaseFiles {
public:
    MemoryFiles() {
        for (auto& file : files_) file.addTables(cards::CardSchema());
    }
    std::string path(int which) const override { return which == 0 ? "C:\\run\\orbelsoft1.mdb" : "C:\\run\\other.mdb"; }
    DatabaseConnection::Connector connector() override {
        return [this](std::string_view text) {
            return jet::DriverConnect(text, [this](const std::string& path, const std::string& password, jet::Access)
                                                -> base::Result<std::unique_ptr<jet::DatabaseAccess>> {
                for (int which = 0; which < 2; ++which) {
                    // Paths are compared exactly, so another spelling of the same path ends in
                    // NotFound below.
                    if (path != this->path(which)) continue;
                    // Checked only once the path is known, so a wrong password gives
                    // PermissionDenied and an unknown path NotFound.
                    if (password != kPassword) return base::Status::PermissionDenied("wrong password");
                    return files_[which].connect();
                }
                return base::Status::NotFound("no file " + path);
            });
        };
    }
    // Goes straight to the database, without connection text or password.
    base::Result<std::unique_ptr<jet::DatabaseAccess>> openDirectly() override { return files_[0].connect(); }

private:
    // The rows live here and not in a connection, so they are still there when a store closes and
    // opens again.
    jet::testing::MemDatabase files_[2];
};

// Builds its files in a folder of its own, and on destruction checks the two good ones and removes
// the folder. Stores using them must be gone by then.
class DiskFiles final : public DatabaseFiles {
public:
    DiskFiles() {
        // The random number keeps test runs at the same time out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() / ("card_store_test_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder_);
        const auto contents = jet::BuildTemplate(u"secret", cards::CardSchema());
        EXPECT_TRUE(contents.ok());
        // Without a template no file is written, and the failure recorded above is followed by
        // failing opens.
        if (!contents.ok()) return;
        const auto write = [](const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        };
        // Both files start as the same bytes: the card tables without any rows.
        for (int which = 0; which < 2; ++which) write(path(which), contents->data(), contents->size());
        // Keeps only the first 5000 bytes of the template, so the template must be longer than
        // that.
        write(folder_ / "truncated.mdb", contents->data(), 5000);
        write(folder_ / "empty.mdb", contents->data(), 0);
        const std::string text = "not a database at all";
        write(folder_ / "text.mdb", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    ~DiskFiles() override {
        // Whatever a test did through the store, the files it leaves are sound.
        for (int which = 0; which < 2; ++which) {
            auto file = jet::OpenDiskFile(path(which), jet::OpenMode::ReadOnly);
            // If the file itself did not open, its status is carried on as the database result, so
            // a single expectation below covers both failures.
            auto database = file.ok() ? jet::Database::Open(std::move(file).value(), u"secret")
                                      : base::Result<std::unique_ptr<jet::Database>>(file.status());
            EXPECT_TRUE(database.ok()) << path(which);
            if (database.ok()) {
                const auto report = jet::CheckDatabase(*database.value());
                EXPECT_TRUE(report.ok()) << path(which) << ": " << testing::PrintToString(report.problems);
            }
        }
        // With an error code the removal reports file errors instead of throwing them, which
        // matters inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string path(int which) const override { return (folder_ / (which == 0 ? "cards.mdb" : "other.mdb")).string(); }
    // Empty, so the fixture builds the store with its default connector and the real way of
    // opening is tested.
    DatabaseConnection::Connector connector() override { return {}; }
    std::vector<std::string> unopenable() const override {
        // Starts from the base list, which keeps the missing file among the cases.
        std::vector<std::string> paths = DatabaseFiles::unopenable();
        for (const char* name : {"truncated.mdb", "empty.mdb", "text.mdb"}) paths.push_back((folder_ / name).string());
        paths.push_back(folder_.string());  // a folder
        return paths;
    }
    base::Result<std::unique_ptr<jet::DatabaseAccess>> openDirectly() override {
        return jet::OpenDatabaseFile(path(0), kPassword);
    }

private:
    std::filesystem::path folder_;
};

enum class Backend { Memory, Disk };

// Each TEST_P on this fixture runs once per backend, with fresh files and a fresh store, so ids
// start at 1 and no rows carry over between tests.
class CardStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    CardStoreTest() {
        if (GetParam() == Backend::Memory) {
            files_ = std::make_unique<MemoryFiles>();
        } else {
            files_ = std::make_unique<DiskFiles>();
        }
        auto connector = files_->connector();
        store_ = connector ? std::make_unique<CardStore>(std::move(connector)) : std::make_unique<CardStore>();
    }

    // Opening happens here and not in the constructor because a fatal assertion needs a void
    // function, and its failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(store_->open(path(), kPassword).ok()); }

    std::string path(int which = 0) const { return files_->path(which); }
    // A failed insert returns from this helper only. The calling test is marked as failed but goes
    // on.
    void insert(const SecurityCard& card) { ASSERT_TRUE(store_->insertCard(card).ok()); }

    // Declared before the store so that it is destroyed after it. The store's connection is then
    // closed before the in-memory databases go away, or before the disk files are checked and
    // deleted.
    std::unique_ptr<DatabaseFiles> files_;
    std::unique_ptr<CardStore> store_;
};

// Names the runs Memory and Disk in place of the default numbers 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backends, CardStoreTest, ::testing::Values(Backend::Memory, Backend::Disk),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "Disk"; });

TEST(DatabaseConnectionText, IsBuiltKeywordByKeyword) {
    // Parts without a value are left out: no DefaultDir for a bare file name, no PWD for an empty
    // password. The folder loses its last backslash, so "C:\a.mdb" gives "C:". Inside braces a
    // closing brace is doubled, so the password "p;w}" becomes "{p;w}}}".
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
    for (const auto& c : cases) EXPECT_EQ(DatabaseConnection::ConnectionText(c.path, c.password), c.expected);
}

TEST_P(CardStoreTest, AFailedOpenSaysWhyAndKeepsTheOpenConnection) {
    insert(Card("游戏", "abc"));
    // File 1 exists and opens with the right password, so the password alone can be the reason for
    // refusal.
    for (const char* wrong : {"wrong", ""}) {
        EXPECT_EQ(store_->open(path(1), wrong).code(), base::StatusCode::PermissionDenied) << wrong;
    }
    // The reasons differ between backends and kinds of file, so only a failure with some message
    // is required, not a particular code.
    for (const auto& unopenable : files_->unopenable()) {
        const base::Status opened = store_->open(unopenable, kPassword);
        EXPECT_FALSE(opened.ok()) << unopenable;
        EXPECT_FALSE(opened.message().empty()) << unopenable;
    }
    EXPECT_TRUE(store_->isOpen());
    // The card was put into file 0, so finding it shows that the store still reads there after all
    // the failed attempts on other paths.
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), Texts{"abc"});
    EXPECT_TRUE(store_->insertCard(Card("游戏", "def")).ok());

    // A successful open replaces the connection.
    ASSERT_TRUE(store_->open(path(1), kPassword).ok());
    // File 1 never received a card, so the empty list shows that reads now go to the new file.
    EXPECT_TRUE(Value(store_->loadAllCards()).empty());
}

TEST_P(CardStoreTest, AClosedStoreFailsEveryReadAndWrite) {
    insert(Card("游戏", "abc"));
    ASSERT_TRUE(store_->insertType("游戏").ok());
    store_->close();
    // Closing a store that is already closed does no harm.
    store_->close();
    EXPECT_FALSE(store_->isOpen());
    const std::vector<base::Status> failures = {
        store_->loadAllCards().status(),
        store_->loadCardSummaries().status(),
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
    for (const base::Status& failure : failures) EXPECT_EQ(failure.message(), "the card database is not open");
    // With no earlier connection to keep, a failed open leaves the store closed.
    EXPECT_FALSE(store_->open(path(), "wrong").ok());
    EXPECT_FALSE(store_->isOpen());
}

TEST_P(CardStoreTest, ATransactionKeepsAllItsWritesOrNone) {
    insert(Card("网游", "before"));
    ASSERT_TRUE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertType("网游").ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "one")).ok());
    EXPECT_EQ(Accounts(Value(store_->findCardsByAccount("ONE"))), Texts{"one"});  // seen inside
    // Undoes the writes to both tables, the type as well as the card.
    store_->abandonTransaction();
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), Texts{"before"});
    EXPECT_TRUE(Value(store_->loadTypes()).empty());

    // A refused write part-way drops the writes before it.
    ASSERT_TRUE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "two")).ok());
    // Scrambling doubles the length, so 128 characters become 256, one more than the column takes.
    EXPECT_FALSE(store_->insertCard(Card("网游", "long", std::string(128, '7'))).ok());
    store_->abandonTransaction();
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), Texts{"before"});

    ASSERT_TRUE(store_->beginTransaction().ok());
    // Transactions do not nest. The refused second begin leaves the first one running, as the
    // writes and the commit below show.
    EXPECT_FALSE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "three")).ok());
    ASSERT_TRUE(store_->insertType("网游").ok());
    ASSERT_TRUE(store_->commitTransaction().ok());
    // The commit above ended the transaction, so there is nothing left to commit.
    EXPECT_FALSE(store_->commitTransaction().ok());
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), (Texts{"before", "three"}));
    EXPECT_EQ(Value(store_->loadTypes()), Texts{"网游"});

    // Closing drops a transaction that was not committed.
    ASSERT_TRUE(store_->beginTransaction().ok());
    ASSERT_TRUE(store_->insertCard(Card("网游", "four")).ok());
    store_->close();
    ASSERT_TRUE(store_->open(path(), kPassword).ok());
    EXPECT_EQ(Accounts(Value(store_->loadAllCards())), (Texts{"before", "three"}));
}

TEST_P(CardStoreTest, AnEmptyDatabaseGivesEmptyLists) {
    EXPECT_TRUE(Value(store_->loadAllCards()).empty());
    EXPECT_TRUE(Value(store_->loadTypes()).empty());
    EXPECT_TRUE(Value(store_->searchCards(SearchColumn::Type, "%")).empty());
}

TEST_P(CardStoreTest, CardsComeBackAsStoredInStoreOrder) {
    // The longest serial that fits: 127 characters double to 254, and 128 would give 256.
    SecurityCard first = Card("网游", "玩家'一号", std::string(127, '7'));  // 254 bytes scrambled
    first.content = std::string(5000, 'g');  // a grid far longer than any text column
    const SecurityCard second = Card("", "b");
    insert(first);
    insert(second);
    const auto cards = Value(store_->loadAllCards());
    ASSERT_EQ(cards.size(), 2u);
    // Inserting does not write the assigned id back into the caller's card, so it is filled in
    // before the whole cards are compared. Ids count up from 1.
    first.id = 1;
    EXPECT_EQ(cards[0], first);
    EXPECT_EQ(cards[1].id, 2);
    EXPECT_EQ(cards[1].type, "");
}

// Compares the short listing with the full one rather than with fixed values, so the two ways of
// reading cannot drift apart unnoticed.
TEST_P(CardStoreTest, SummariesShowTheFullCardsInTheSameOrder) {
    SecurityCard long_grid = Card("网游", "玩家'一号");
    long_grid.content = std::string(5000, 'g');
    insert(long_grid);
    insert(Card("银行", "gone"));
    insert(Card("", "ＡＢＣ"));
    // Leaves a gap, so the remaining ids are 1, 3 and 4. Summaries that numbered their rows by
    // position would fail here.
    ASSERT_TRUE(store_->deleteCard(2).ok());
    insert(Card("网游", "last"));
    std::vector<CardSummary> expected;
    for (const SecurityCard& card : Value(store_->loadAllCards())) expected.push_back({card.id.value(), card.type, card.account});
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(Value(store_->loadCardSummaries()), expected);
}

TEST_P(CardStoreTest, AccountsAndTypesMatchWithoutRegardToCase) {
    insert(Card("网游", "ABC"));
    insert(Card("网游", "abcd"));
    // Full-width small letters: the comparison ignores width as well as case, but "abcd" stays out
    // because the whole account must match.
    insert(Card("网游", "ａｂｃ"));
    EXPECT_EQ(Accounts(Value(store_->findCardsByAccount("abc"))), (Texts{"ABC", "ａｂｃ"}));
    EXPECT_TRUE(Value(store_->findCardsByAccount("ab")).empty());
    ASSERT_TRUE(store_->insertType("Game").ok());
    EXPECT_TRUE(Value(store_->typeExists("GAME")));
    EXPECT_FALSE(Value(store_->typeExists("Gam")));
}

// The first and third accounts differ only in case, and a lookup by account would find both. Only
// the card with id 3 may change.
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
    // The store gives up the database first, so that the direct handle can read and write it.
    store_->close();
    {
        auto direct = files_->openDirectly();
        ASSERT_TRUE(direct.ok());
        auto stored = jet::ExecuteStatement(*direct.value(), "SELECT mb_sn, mb_text FROM mb_data", {});
        ASSERT_TRUE(stored.ok());
        ASSERT_EQ(stored->rows.size(), 1u);
        const auto text = [&](std::size_t column) {
            // Throws if the column is null or no text, so this works only for rows that have both
            // values.
            const auto& unicode = std::get<std::u16string>(stored->rows[0][column]);
            return std::string(unicode.begin(), unicode.end());  // the alphabet is ASCII
        };
        // Two stored characters for each plain one: the nine of "1234-5678" take 18.
        EXPECT_EQ(text(0).size(), 18u);
        EXPECT_EQ(cards::ContentScrambler::unscramble(text(0)), "1234-5678");
        EXPECT_EQ(cards::ContentScrambler::unscramble(text(1)), "41,42;43,44");
        // "12" and "3-4" as an earlier version scrambled them.
        const std::vector<jet::Parameter> old_card{std::u16string(u"old"), std::u16string(u"o3n3"), std::u16string(u"s5e5n5")};
        // Written past the store, which would scramble the values once more. The account is given
        // so that the card can be looked up below.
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
    // 255 characters are the most a text column takes. One "x" more makes 256 and must be refused.
    for (int i = 0; i < 255; ++i) chinese_255 += "卡";
    const SecurityCard too_long[] = {
        Card("网游", "new", std::string(128, '7')),  // a scrambled serial of 256 bytes
        Card("网游", chinese_255 + "x"),
        Card(std::string(300, 't'), "new"),
        Card("网游", "ab\x81"),  // no code page 936 text: a lead byte without its trail
    };
    // The text is refused before anything is stored, and the message names the offending bytes in
    // hexadecimal.
    EXPECT_EQ(store_->insertCard(too_long[3]).message(), "the bytes 81 are no character of code page 936");
    for (const auto& card : too_long) {
        EXPECT_FALSE(store_->insertCard(card).ok());
        // Card 1 exists, so a value let through or cut short would show up in the comparison with
        // the earlier list.
        EXPECT_FALSE(store_->updateCard(WithId(card, 1)).ok());
    }
    EXPECT_EQ(Value(store_->loadAllCards()), before);
    EXPECT_FALSE(store_->insertType(std::string(256, 't')).ok());
    EXPECT_TRUE(Value(store_->loadTypes()).empty());
    // 255 characters, 510 bytes, fit.
    EXPECT_TRUE(store_->insertCard(Card("网游", chinese_255)).ok());
}

TEST_P(CardStoreTest, ApostrophesAreOrdinaryCharacters) {
    insert(Card("it's", "O'Brien"));
    insert(Card("plain", "x' OR '1'='1"));
    EXPECT_EQ(Accounts(Value(store_->findCardsByAccount("o'brien"))), Texts{"O'Brien"});
    // One apostrophe as keyword finds the type "it's" and not "plain".
    EXPECT_EQ(Accounts(Value(store_->searchCards(SearchColumn::Type, "'"))), Texts{"O'Brien"});
    EXPECT_EQ(Accounts(Value(store_->searchCards(SearchColumn::Account, "' OR '"))), Texts{"x' OR '1'='1"});
    // Finds nothing because no account equals this text. Taken as SQL, it would make the condition
    // true for both cards.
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
        auto direct = files_->openDirectly();
        ASSERT_TRUE(direct.ok());
        // Only the serial is given, so account and type stay null.
        const std::vector<jet::Parameter> null_row{std::u16string(u"3132")};
        ASSERT_TRUE(jet::ExecuteStatement(*direct.value(), "INSERT INTO mb_data (mb_sn) VALUES (?)", null_row).ok());
    }
    ASSERT_TRUE(store_->open(path(), kPassword).ok());

    // "_" needs at least one character and so skips the empty account, while "%" and the empty
    // keyword accept it. In "a_1" the underscore matches the real one in "beta_1". The null row
    // matches no keyword, so four accounts are the most expected.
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
    }
}

TEST_P(CardStoreTest, DeletingACardByItsId) {
    insert(Card("网游", "a"));
    insert(Card("网游", "b"));
    // An id that no card has, even a negative one, counts as success and changes nothing.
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
    // Types are deleted without regard to case, so "wangyou" removes "WANGYOU".
    ASSERT_TRUE(store_->deleteType("wangyou").ok());
    ASSERT_TRUE(store_->deleteType("网游").ok());
    EXPECT_TRUE(store_->deleteType("unknown").ok());
    EXPECT_EQ(Value(store_->loadTypes()), Texts{"银行"});
    const auto cards = Value(store_->loadAllCards());
    ASSERT_EQ(cards.size(), 1u);
    // A card holds its type as text of its own, so it keeps the name after the type has left the
    // list.
    EXPECT_EQ(cards[0].type, "网游");
}

// Beside the program: a reader opens while it writes; a second writer is told why not.
TEST(CardStoreBesideAWriter, ReadsWhatWasCommittedAndASecondWriterIsBusy) {
    // Declared before the stores, so all three are closed when the files are checked at the end.
    DiskFiles files;
    CardStore program, reader, writer;
    ASSERT_TRUE(program.open(files.path(0), kPassword).ok());
    ASSERT_TRUE(program.insertCard(Card("网游", "a")).ok());
    // Opening without an access mode asks to write, which the program's open connection rules out.
    // The read-only open below is let in.
    EXPECT_EQ(writer.open(files.path(0), kPassword).code(), base::StatusCode::Busy);
    ASSERT_TRUE(reader.open(files.path(0), kPassword, AccessMode::ReadOnly).ok());
    EXPECT_EQ(Accounts(Value(reader.loadAllCards())), Texts{"a"});
    reader.close();
    EXPECT_TRUE(program.insertCard(Card("网游", "b")).ok());
}

// Files that open but whose cards cannot be read: the read fails with the reason.
TEST(CardStoreOnDamagedFiles, AFailedReadIsNeverAnEmptyList) {
    // Kept whole to put file 1 back in order at the end.
    const auto good = jet::BuildTemplate(u"secret", cards::CardSchema());
    ASSERT_TRUE(good.ok());
    DiskFiles files;
    {
        CardStore store;
        ASSERT_TRUE(store.open(files.path(0), kPassword).ok());
        // A card is stored first so that the table has content to lose. The block then closes the
        // store before the file is read.
        ASSERT_TRUE(store.insertCard(Card("网游", "a")).ok());
    }
    std::ifstream in(files.path(0), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const jet::Bytes filled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto zeroed = jet::testing::WithTablePagesZeroed(filled, u"secret", "mb_data");
    ASSERT_TRUE(zeroed.ok()) << zeroed.status().message();
    const auto no_card_tables = jet::BuildTemplate(u"secret", {});
    ASSERT_TRUE(no_card_tables.ok());
    // The byte arrays are held by reference, so the results they come from must outlive the loop.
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
            // The stream is closed at the end of its block, so all bytes are in the file before
            // the store opens it.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        CardStore store;
        // Opening succeeds even on these files. The damage shows only when the card table is read.
        ASSERT_TRUE(store.open(path, kPassword, AccessMode::ReadOnly).ok());
        const auto cards = store.loadAllCards();
        EXPECT_EQ(cards.status().code(), c.code) << cards.status().message();
        EXPECT_FALSE(store.loadCardSummaries().ok());
        EXPECT_FALSE(store.findCardsByAccount("a").ok());
    }
    // The second file is sound again for the check at the end.
    std::ofstream out(files.path(1), std::ios::binary | std::ios::trunc);
    // The stream is declared after the files and so is destroyed first, which writes out its last
    // bytes before the closing check opens the file.
    out.write(reinterpret_cast<const char*>(good->data()), static_cast<std::streamsize>(good->size()));
}

}  // namespace
}  // namespace store
