// Salvage saves every row whose bytes still decode, names every one it could not, and
// only ever reads the damaged file.
#include "jet/tools/salvage.h"

#include <gtest/gtest.h>

#include "jet/tools/salvage_report.h"

namespace jet {
namespace {

TEST(SalvageReport, ExitCodeFollowsWhatWasSavedAndLost) {
    const SalvagedTable some{"mb_data", 3, true};
    const SalvagedTable none{"mb_data", 0, true};
    const SalvageLoss loss{"mb_data", 37, 4, "bad null mask"};
    const SalvageCut cut{"mb_data", "ID=17", "Memo", 40, 2, 100, 4000, "page 41 is not a long-value page"};
    struct Case {
        SalvageReport report;
        int exit_code;
    };
    const Case cases[] = {
        {{.tables = {some}}, 0},
        {{.tables = {none}}, 0},  // an empty table is complete
        {{.tables = {some}, .lost = {loss}}, 3},
        {{.tables = {some}, .cut = {cut}}, 3},
        {{.tables = {none}, .lost = {loss}}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(SalvageExitCode(c.report), c.exit_code) << SalvageReportLines(c.report).back();
}

TEST(SalvageReport, NamesEveryLossCutDuplicateAndNote) {
    SalvageReport report;
    report.tables = {{"mb_data", 2998, false}};
    report.lost = {{"mb_data", 37, 4, "bad null mask"}, {"", 38, std::nullopt, "slot table unreadable"}};
    report.cut = {{"mb_data", "ID=17", "Memo", 40, 2, 100, 4000, "chain breaks at page 41"}};
    report.duplicates = {{"mb_data", "ID=17", "ID=4012", 44, 1}};
    report.notes = {"page 2 is not a table definition"};
    const std::vector<std::string> expected = {
        "mb_data: 2998 rows saved (its definition from the known tables)",
        "lost: mb_data page 37 row 4: bad null mask",
        "lost: (unknown table) page 38: slot table unreadable",
        "cut: mb_data ID=17 (page 40 row 2) column Memo: 100 of 4000 bytes saved: chain breaks at page 41",
        "duplicate: mb_data ID=17 (page 44 row 1) saved as ID=4012",
        "note: page 2 is not a table definition",
        "2998 rows saved, 2 losses, 1 cut values, 1 duplicates renumbered",
    };
    EXPECT_EQ(SalvageReportLines(report), expected);
}

}  // namespace
}  // namespace jet
