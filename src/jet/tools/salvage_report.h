// The salvage report as text, one line each, and the exit code it stands for; shared by
// `jetdb salvage` and the card tool so both say the same thing the same way.
#pragma once

#include <string>
#include <vector>

#include "jet/tools/salvage.h"

namespace jet {

// A line per table ("orders: 2998 rows saved"), per loss ("lost: orders page 37 row 4:
// <reason>", "lost: orders page 37: <reason>"), per cut value, per renumbered duplicate
// and per note, then a closing summary. UTF-8.
std::vector<std::string> SalvageReportLines(const SalvageReport& report);

// Exit codes of the salvage commands (2, usage errors, is the tool's own).
inline constexpr int kSalvageComplete = 0;
inline constexpr int kSalvageNothingSaved = 1;
inline constexpr int kSalvageUsage = 2;
inline constexpr int kSalvagePartial = 3;

// 0: every row on every data page saved whole; 3: something lost or cut; 1: something
// was lost and nothing saved.
int SalvageExitCode(const SalvageReport& report);

}  // namespace jet
