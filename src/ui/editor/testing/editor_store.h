// A card store on an in-memory card database, for the editor's tests.
#pragma once

#include <gtest/gtest.h>

#include "jet/driver_connect.h"
#include "jet/testing/mem_database.h"
#include "store/card_store.h"

namespace ui::testing {

class EditorStore {
public:
    EditorStore()
        : store([this](std::string_view text) {
              return jet::DriverConnect(text, [this](const std::string&, const std::string&, jet::Access) { return file.connect(); });
          }) {
        jet::testing::AddCardTables(file);
        EXPECT_TRUE(store.open("cards.mdb", "").ok());
    }

    jet::testing::MemDatabase file;
    store::CardStore store;
};

}  // namespace ui::testing
