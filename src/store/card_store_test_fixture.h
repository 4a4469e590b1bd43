// What the card store's tests share: cards as the editor makes them, two database
// files behind the store (in memory or on disk), and the fixture that runs each test
// against both. The files live as long as the fixture; DiskFiles checks on the way out
// that whatever the test wrote left them sound.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jet/table/table_access.h"
#include "store/card_store.h"

namespace store::testing {

inline constexpr const char* kPassword = "secret";

// Cards as the card editor makes them.
SecurityCard Card(std::string type, std::string account, std::string serial = "3132");
SecurityCard WithId(SecurityCard card, std::int32_t id);
std::vector<std::string> Accounts(const std::vector<SecurityCard>& cards);
std::vector<std::string> Accounts(const CardSummaryList& cards);
std::vector<std::string> Accounts(const std::vector<CardSummary>& cards);
// Every card of a listing, read through it.
std::vector<CardSummary> ReadListing(CardStore& store, CardListing& listing);

using Texts = std::vector<std::string>;

// The value of a read that must succeed.
template <typename T>
T Value(base::Result<T> result) {
    EXPECT_TRUE(result.ok()) << result.status().message();
    return result.ok() ? std::move(result).value() : T{};
}

// Two database files, each opening only with kPassword: in memory behind the
// engine's connection-text handling, or real files on disk made from the template
// and opened exactly as the program opens them.
class DatabaseFiles {
public:
    virtual ~DatabaseFiles() = default;
    virtual std::string path(int which) const = 0;
    virtual DatabaseConnection::Connector connector() = 0;
    // A handle of its own on file 0, to set up what the store never writes.
    virtual base::Result<std::unique_ptr<jet::DatabaseAccess>> openDirectly() = 0;
    // Paths that name no database that opens.
    virtual std::vector<std::string> unopenable() const { return {path(0) + ".missing"}; }
};

class DiskFiles final : public DatabaseFiles {
public:
    DiskFiles();
    ~DiskFiles() override;
    std::string path(int which) const override;
    DatabaseConnection::Connector connector() override { return {}; }
    std::vector<std::string> unopenable() const override;
    base::Result<std::unique_ptr<jet::DatabaseAccess>> openDirectly() override;

private:
    std::filesystem::path folder_;
};

enum class Backend { Memory, Disk };

class CardStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    CardStoreTest();

    void SetUp() override { ASSERT_TRUE(store_->open(path(), kPassword).ok()); }

    std::string path(int which = 0) const { return files_->path(which); }
    void insert(const SecurityCard& card) { ASSERT_TRUE(store_->insertCard(card).ok()); }

    std::unique_ptr<DatabaseFiles> files_;
    std::unique_ptr<CardStore> store_;
};

}  // namespace store::testing
