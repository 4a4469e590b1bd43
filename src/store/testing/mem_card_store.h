// A card store open on an empty card database in memory, for the tests of the code that
// uses the store. The database lives as long as the fixture.
#pragma once

#include <memory>

#include "store/card_store.h"

namespace jet::testing {
class MemDatabase;
}

namespace store::testing {

class MemCardStore {
public:
    MemCardStore();
    ~MemCardStore();
    MemCardStore(const MemCardStore&) = delete;
    MemCardStore& operator=(const MemCardStore&) = delete;

private:
    std::unique_ptr<jet::testing::MemDatabase> database_;

public:
    // After database_, which it connects to.
    CardStore store;
};

}  // namespace store::testing
