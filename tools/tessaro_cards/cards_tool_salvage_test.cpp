// salvage on a card file of a few thousand cards, damaged in each way the damage corpus
// knows: what is saved is compared with the original cards by ID and content, what is
// lost or cut must be named in the report, and the damaged file is never written.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "base/codepage936.h"
#include "build_settings.h"
#include "cards/testing/card_file.h"
#include "cards_tool_fixture.h"
#include "jet/testing/damage.h"
#include "jet/tools/template_builder.h"

namespace cardtool {
namespace {

using jet::testing::DamageKind;

constexpr std::uint32_t kCards = 2000;

std::u16string Password() { return base::cp936::ToUtf16(build_settings::kDatabasePassword); }

// The card file, made once.
const jet::Bytes& HealthyFile() {
    // Built on the first call and then shared by the tests of this process. If the build fails,
    // the failure is recorded and the bytes stay empty, so the tests that use them fail in turn.
    static const jet::Bytes file = [] {
        auto made = cards::testing::MakeCardFile(kCards, Password());
        EXPECT_TRUE(made.ok()) << made.status().message();
        return made.ok() ? made.value() : jet::Bytes{};
    }();
    return file;
}

class SalvageTest : public CardsToolTest {
protected:
    // mb_data's rows as the engine reads them, by ID.
    std::map<std::string, std::string> cardsIn(const std::string& db) {
        std::map<std::string, std::string> cards;
        for (const std::string& row : contentOf(db)) {
            if (!row.starts_with("mb_data|")) continue;
            // "mb_data|" is 8 characters long, so the ID runs from there to the next bar:
            // "mb_data|17|..." is stored under "17".
            const std::size_t id_end = row.find('|', 8);
            cards[row.substr(8, id_end - 8)] = row;
        }
        return cards;
    }
};

// Looks for a whole name: "ID=7" is not found in "ID=71", nor "page 12" in "page 123". The text
// goes into the pattern unescaped, so it must hold no characters that are special in a regular
// expression.
bool Names(const std::string& report, const std::string& what) {
    return std::regex_search(report, std::regex("(^|[^0-9A-Za-z])" + what + "([^0-9]|$)"));
}

// The damage helper reports which rows it hit, and that list, not the tool's own report, sets what
// is expected: the exit code, the number of cards saved and the names the report must contain.
TEST_F(SalvageTest, EachKindOfDamageCostsOnlyTheRowsItHitAndTheReportNamesThem) {
    writeBytes("healthy.mdb", HealthyFile());
    const auto originals = cardsIn("healthy.mdb");
    ASSERT_EQ(originals.size(), kCards);

    for (const DamageKind kind : jet::testing::kAllDamageKinds) {
        SCOPED_TRACE(std::string(jet::testing::DamageKindName(kind)));
        const std::string name(jet::testing::DamageKindName(kind));
        auto damage = jet::testing::DamageFile(HealthyFile(), Password(), "mb_data", kind, 23);
        ASSERT_TRUE(damage.ok()) << damage.status().message();
        writeBytes(name + ".mdb", damage->bytes);
        const std::string damaged_bytes = ReadBytes(path(name + ".mdb"));

        const ToolRun run = tool({"salvage", path(name + ".mdb"), path(name + ".saved.mdb")});
        const bool complete = damage->lost_rows.empty() && damage->cut_rows.empty();
        // Damage outside the table's rows and long values costs nothing; the data page,
        // the long-value page and a cut that ends in the table's pages cost what they hit.
        EXPECT_EQ(run.code, complete ? kExitOk : kExitSalvageIncomplete) << run.out << run.err;
        EXPECT_EQ(ReadBytes(path(name + ".mdb")), damaged_bytes) << "the damaged file was written";
        // A run that ended otherwise is already recorded as a failure and promises no saved file
        // to read, so the loop moves on to the next kind.
        if (run.code != kExitOk && run.code != kExitSalvageIncomplete) continue;
        // These two kinds must really hit rows; otherwise the comparisons below would pass without
        // testing any loss.
        if (kind == DamageKind::DataPage) {
            EXPECT_FALSE(damage->lost_rows.empty());
        }
        if (kind == DamageKind::LongValuePage) {
            EXPECT_FALSE(damage->cut_rows.empty());
        }

        const auto saved = cardsIn(name + ".saved.mdb");
        std::set<std::string> lost;
        for (const auto& row : damage->lost_rows) {
            // The key has the form "ID=17" and the part after the sign matches the keys from
            // cardsIn. A set counts each card once, so its size can be subtracted from the number
            // of originals.
            lost.insert(row.key.substr(row.key.find('=') + 1));
            // A lost row is looked for by its page, a cut row by its own key.
            EXPECT_TRUE(Names(run.out, "page " + std::to_string(row.page))) << row.key << " lost unnamed\n" << run.out;
        }
        for (const auto& row : damage->cut_rows) EXPECT_TRUE(Names(run.out, row.key)) << run.out;
        // With 30 cards lost, 1970 must be found both in the new file and in the first line of the
        // report.
        EXPECT_EQ(saved.size(), originals.size() - lost.size());
        // No kind reaches the types' page.
        EXPECT_TRUE(run.out.starts_with("cards saved: " + std::to_string(originals.size() - lost.size()) +
                                        ", types saved: 4\n"))
            << run.out;
        // Each original card is tested against what the damage did to it. A lost card must be
        // absent, any other must be present, and one whose content changed is accepted only if the
        // report names its ID.
        std::vector<std::string> back, unsaved, differ_unnamed;
        for (const auto& [id, row] : originals) {
            const auto found = saved.find(id);
            if (lost.contains(id)) {
                if (found != saved.end()) back.push_back(id);
            } else if (found == saved.end()) {
                unsaved.push_back(id);
            } else if (found->second != row && !Names(run.out, "ID=" + id)) {
                differ_unnamed.push_back(id);
            }
        }
        // Comparing with an empty vector makes a failure print the IDs concerned.
        EXPECT_EQ(back, std::vector<std::string>{}) << "lost on a hit page, yet saved";
        EXPECT_EQ(unsaved.size(), 0u) << "not saved, e.g. ID=" << (unsaved.empty() ? "" : unsaved.front()) << "\n"
                                      << run.out;
        EXPECT_EQ(differ_unnamed, std::vector<std::string>{}) << "saved changed, and the report does not say\n"
                                                              << run.out;
    }
}

// Rows are compared through the engine and exports through the tool, so both ways of reading must
// agree on the two files.
TEST_F(SalvageTest, AHealthyFileGivesTheCardsExportGives) {
    writeBytes("healthy.mdb", HealthyFile());
    const ToolRun run = tool({"salvage", path("healthy.mdb"), path("saved.mdb")});
    ASSERT_EQ(run.code, kExitOk) << run.out << run.err;
    EXPECT_TRUE(run.out.starts_with("cards saved: " + std::to_string(kCards) + ", types saved: 4\n")) << run.out;
    EXPECT_EQ(cardsIn("saved.mdb"), cardsIn("healthy.mdb"));  // IDs kept
    ASSERT_EQ(tool({"export", path("healthy.csv")}, "healthy.mdb").code, kExitOk);
    ASSERT_EQ(tool({"export", path("saved.csv")}, "saved.mdb").code, kExitOk);
    EXPECT_EQ(ReadBytes(path("saved.csv")), ReadBytes(path("healthy.csv")));
}

// The cases cover wrong operand counts, a missing source, a target that exists, a target equal to
// the source, a wrong password, and sources that are no database or hold no card tables.
TEST_F(SalvageTest, RefusesWithoutWritingAnything) {
    addSample("a", "across");
    writeBytes("taken.mdb", jet::Bytes{1, 2, 3});
    // One repeated byte gives a file of some size that is still no database.
    writeBytes("not-jet.mdb", jet::Bytes(8192, 0x5A));
    writeBytes("no-cards.mdb", jet::BuildTemplate(Password(), {}).value());  // a database, but not of cards
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;  // the start of the message
    } cases[] = {
        {{"salvage", "cards.mdb"}, kExitUsage, "tessaro-cards: wrong number of arguments for salvage"},
        {{"salvage", "cards.mdb", "new.mdb", "more"}, kExitUsage, "tessaro-cards: wrong number"},
        {{"salvage", "missing.mdb", "new.mdb"}, kExitProblem, "tessaro-cards: no file at"},
        {{"salvage", "cards.mdb", "taken.mdb"}, kExitProblem, "tessaro-cards: "},
        {{"salvage", "cards.mdb", "cards.mdb"}, kExitProblem, "tessaro-cards: "},
        {{"salvage", "--password", "wrong", "cards.mdb", "new.mdb"}, kExitProblem, "tessaro-cards: cannot salvage"},
        {{"salvage", "not-jet.mdb", "new.mdb"}, kExitProblem, "tessaro-cards: cannot salvage"},
        {{"salvage", "no-cards.mdb", "new.mdb"}, kExitProblem, "tessaro-cards: nothing could be read from"},
    };
    const std::string cards_before = ReadBytes(path("cards.mdb"));
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Only database names are moved into the test's folder; the command, the option and the
        // password stay as written.
        for (auto& arg : args) {
            if (arg.ends_with(".mdb")) arg = path(arg);
        }
        const ToolRun run = tool(args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        // Checked after each case, so one refusal that leaves a file behind is reported at that
        // case. The existing files are compared byte for byte as well, since both serve as
        // targets.
        EXPECT_FALSE(fs::exists(path("new.mdb"))) << c.args[1];
        EXPECT_EQ(ReadBytes(path("taken.mdb")), std::string("\1\2\3"));
        EXPECT_EQ(ReadBytes(path("cards.mdb")), cards_before);
    }
}

}  // namespace
}  // namespace cardtool
