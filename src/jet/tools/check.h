// A structural check of a whole database, for `jetdb check` and the tests: page
// ownership against usage maps, free-space figures, row counts, index entries
// against rows, long-value chains and the catalog. It reports; it never repairs.
#pragma once

#include <string>
#include <vector>

#include "jet/table/database.h"

namespace jet {

// Problems are damage. Notes are what is off but harmless: figures Access itself
// leaves stale in its system tables, free-map pages the allocator never hands out.
struct CheckReport {
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    bool ok() const noexcept { return problems.empty(); }
};

CheckReport CheckDatabase(Database& db);

}  // namespace jet
