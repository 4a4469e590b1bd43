#include "store/testing/mem_card_store.h"

#include "base/check.h"
#include "jet/testing/mem_database.h"

namespace store::testing {

MemCardStore::MemCardStore()
    : database_(std::make_unique<jet::testing::MemDatabase>()),
      store([this](std::string_view) { return database_->connect(); }) {
    jet::testing::AddCardTables(*database_);
    BASE_CHECK(store.open("cards.mdb", "").ok());
}

MemCardStore::~MemCardStore() = default;

}  // namespace store::testing
