// The tessaro-cards command line: list, show, query, add, export and import on a card
// database file, and salvage from a damaged one. Arguments and everything written to `out` and `err` are UTF-8; the
// program's own code page 936 texts are converted on the way out. The result is the
// process exit code: 0 success, 1 a problem that was reported, 2 wrong usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "store/database_connection.h"

namespace cardtool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitProblem = 1;
inline constexpr int kExitUsage = 2;
// salvage only: the new file was written, but some cards or types could not be saved whole.
inline constexpr int kExitSalvageIncomplete = 3;

// `args` without the program name.
int RunCardsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with another way to reach the database engine (tests).
int RunCardsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 store::DatabaseConnection::Connector connector);

}  // namespace cardtool
