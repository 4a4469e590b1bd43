// The card database's tables, defined once: mb_data, one row per card, and mb_types,
// the type list. The template the program ships, the store's statements, the card
// tool and the tests all build on this. Changing it changes the stored format.
#pragma once

#include "jet/table/table_schema.h"

namespace cards {

const jet::DatabaseSchema& CardSchema();

}  // namespace cards
