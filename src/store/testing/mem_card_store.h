// A card store opened on an in-memory card database, for the tests of everything that
// works through a CardStore. `file` shows what the store wrote and injects faults.
#pragma once

#include "jet/testing/mem_database.h"
#include "store/card_store.h"

namespace store::testing {

class MemCardStore {
public:
    MemCardStore();
    MemCardStore(const MemCardStore&) = delete;
    MemCardStore& operator=(const MemCardStore&) = delete;

    jet::testing::MemDatabase file;
    CardStore store;
};

}  // namespace store::testing
