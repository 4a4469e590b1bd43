/*
 * The store's connector ignores the path and password it is given and reaches the database in
 * memory. The card tables are added before the store opens.
 */
#include "store/testing/mem_card_store.h"

#include "base/check.h"
#include "cards/card_schema.h"
#include "jet/sql/driver_connect.h"

namespace store::testing {

MemCardStore::MemCardStore()
    : store([this](std::string_view text) {
          return jet::DriverConnect(text, [this](const std::string&, const std::string&, jet::Access) { return file.connect(); });
      }) {
    file.addTables(cards::CardSchema());
    BASE_CHECK(store.open("cards.mdb", "").ok());
}

}  // namespace store::testing
