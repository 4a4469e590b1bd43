/*
 * Gives each card store test two database files and a store to reach them, once in memory and once
 * on disk. The test parameter picks the files, and these supply a connector; an empty connector
 * means the store is built without one. In memory, the connector goes through the same connection
 * text handling but looks paths up among its own two files. On disk, files are written from one
 * template, then reopened and checked when the fixture goes.
 */
#include "store/card_store_test_fixture.h"

#include <fstream>
#include <random>

#include "cards/card_schema.h"
#include "jet/sql/driver_connect.h"
#include "jet/storage/file.h"
#include "jet/table/open_database.h"
#include "jet/testing/mem_database.h"
#include "jet/tools/check.h"
#include "jet/tools/template_builder.h"

namespace store::testing {

// The ID stays empty until WithId sets one. The last three values are the same for every card, so
// cards differ only by the arguments.
SecurityCard Card(std::string type, std::string account, std::string serial) {
    return {std::nullopt, std::move(type), std::move(account), std::move(serial), "横向字母", "41,42;43,44",
            "A,B,C"};
}

SecurityCard WithId(SecurityCard card, std::int32_t id) {
    card.id = id;
    return card;
}

std::vector<std::string> Accounts(const std::vector<SecurityCard>& cards) {
    std::vector<std::string> accounts;
    for (const auto& card : cards) accounts.push_back(card.account);
    return accounts;
}

std::vector<std::string> Accounts(const std::vector<CardSummary>& cards) {
    std::vector<std::string> accounts;
    for (const CardSummary& card : cards) accounts.push_back(card.account);
    return accounts;
}

// A failed read marks the test as failed but lets it go on with an empty list.
std::vector<CardSummary> ReadListing(CardStore& store, CardListing& listing) {
    auto read = store.readListedCards(listing, 0, listing.size());
    EXPECT_TRUE(read.ok()) << read.status().message();
    return read.ok() ? std::move(read).value() : std::vector<CardSummary>();
}

// The list hands out views into its own buffer; each is copied into a string here, so the result
// outlives the list.
std::vector<std::string> Accounts(const CardSummaryList& cards) {
    std::vector<std::string> accounts;
    for (std::size_t i = 0; i < cards.size(); ++i) accounts.emplace_back(cards[i].account);
    return accounts;
}

namespace {

class MemoryFiles final : public DatabaseFiles {
public:
    MemoryFiles() {
        for (auto& file : files_) file.addTables(cards::CardSchema());
    }
    std::string path(int which) const override { return which == 0 ? "C:\\run\\orbelsoft1.mdb" : "C:\\run\\other.mdb"; }
    DatabaseConnection::Connector connector() override {
        // Both lambdas hold this, so the object must outlive every store that uses the connector.
        return [this](std::string_view text) {
            return jet::DriverConnect(text, [this](const std::string& path, const std::string& password, jet::Access)
                                                -> base::Result<std::unique_ptr<jet::DatabaseAccess>> {
                for (int which = 0; which < 2; ++which) {
                    // The parameter hides the method, hence this->. The path is compared before
                    // the password, so an unknown path gives NotFound even with a wrong password.
                    if (path != this->path(which)) continue;
                    if (password != kPassword) return base::Status::PermissionDenied("wrong password");
                    return files_[which].connect();
                }
                return base::Status::NotFound("no file " + path);
            });
        };
    }
    base::Result<std::unique_ptr<jet::DatabaseAccess>> openDirectly() override { return files_[0].connect(); }

private:
    jet::testing::MemDatabase files_[2];
};

}  // namespace

DiskFiles::DiskFiles() {
    // The random number keeps test runs that overlap out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("card_store_test_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder_);
    // This is kPassword as UTF-16; the two must stay equal or the files will not open.
    const auto contents = jet::BuildTemplate(u"secret", cards::CardSchema());
    EXPECT_TRUE(contents.ok());
    // ASSERT macros cannot be used in a constructor, so the return keeps the failed result from
    // being read below.
    if (!contents.ok()) return;
    const auto write = [](const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    };
    for (int which = 0; which < 2; ++which) write(path(which), contents->data(), contents->size());
    write(folder_ / "truncated.mdb", contents->data(), 5000);
    write(folder_ / "empty.mdb", contents->data(), 0);
    const std::string text = "not a database at all";
    write(folder_ / "text.mdb", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The store must have let go of the files by now. The fixture declares store_ after files_, so it
// is destroyed first.
DiskFiles::~DiskFiles() {
    // Whatever a test did through the store, the files it leaves are sound.
    for (int which = 0; which < 2; ++which) {
        auto file = jet::OpenDiskFile(path(which), jet::OpenMode::ReadOnly);
        // A failed file open passes its status on, so the one check below covers both failures.
        auto database = file.ok() ? jet::Database::Open(std::move(file).value(), u"secret")
                                  : base::Result<std::unique_ptr<jet::Database>>(file.status());
        EXPECT_TRUE(database.ok()) << path(which);
        if (database.ok()) {
            const auto report = jet::CheckDatabase(*database.value());
            EXPECT_TRUE(report.ok()) << path(which) << ": " << ::testing::PrintToString(report.problems);
        }
    }
    // The overload with an error code does not throw on a file system error, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string DiskFiles::path(int which) const { return (folder_ / (which == 0 ? "cards.mdb" : "other.mdb")).string(); }

std::vector<std::string> DiskFiles::unopenable() const {
    std::vector<std::string> paths = DatabaseFiles::unopenable();
    for (const char* name : {"truncated.mdb", "empty.mdb", "text.mdb"}) paths.push_back((folder_ / name).string());
    paths.push_back(folder_.string());  // a folder
    return paths;
}

base::Result<std::unique_ptr<jet::DatabaseAccess>> DiskFiles::openDirectly() {
    return jet::OpenDatabaseFile(path(0), kPassword);
}

CardStoreTest::CardStoreTest() {
    if (GetParam() == Backend::Memory) {
        files_ = std::make_unique<MemoryFiles>();
    } else {
        files_ = std::make_unique<DiskFiles>();
    }
    // Asked for after files_ is set, since the memory connector points into that object.
    auto connector = files_->connector();
    store_ = connector ? std::make_unique<CardStore>(std::move(connector)) : std::make_unique<CardStore>();
}

// The names replace the default numbers 0 and 1 at the end of each test's name.
INSTANTIATE_TEST_SUITE_P(Backends, CardStoreTest, ::testing::Values(Backend::Memory, Backend::Disk),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "Disk"; });

}  // namespace store::testing
