// Salvage of a card file of a few thousand realistic cards, damaged in each way the
// damage corpus knows: the time one salvage takes, and the share of cards it saves
// against what the damage leaves savable (every card when the damage is outside the
// table's rows, all but the hit page's cards when it falls on rows).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

#include "base/codepage936.h"
#include "bench_cards.h"
#include "build_settings.h"
#include "cards/card_schema.h"
#include "jet/testing/damage.h"
#include "jet/tools/salvage.h"

namespace {

// The card count asked of the writer and the whole against which every share is worked out, so the
// printed percentages hold only while the file has exactly this many cards.
constexpr std::uint32_t kCards = 3000;

using jet::testing::DamageKind;

std::u16string Password() { return base::cp936::ToUtf16(build_settings::kDatabasePassword); }

// Builds the undamaged file on disk, since the writer works by path, then hands it back as bytes
// so that each kind of damage can start from the same image. A failure ends the process, as there
// is nothing to measure without it.
jet::Bytes CardFile() {
    // The process id keeps two runs at the same time from writing to one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("salvage_bench_" + std::to_string(getpid()) + ".mdb");
    const base::Status written = benchdata::WriteCardFiles(
        kCards, [&](std::uint32_t count, bool) { return count == kCards ? path.string() : std::string(); });
    if (!written.ok()) {
        std::fprintf(stderr, "cannot make the card file: %s\n", written.message().c_str());
        std::exit(1);
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    jet::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return bytes;
}

// The same password opens the damaged source and protects the salvaged target.
jet::SalvageOptions Options() {
    jet::SalvageOptions options;
    options.known_tables = cards::CardSchema();
    options.only_known_tables = true;
    options.password = Password();
    options.target_password = Password();
    return options;
}

// Filled in two stages: main stores the damage before the benchmarks run, and SalvageDamaged adds
// the results. While ran is false, saved and cut mean nothing.
struct Outcome {
    jet::testing::Damage damage;
    std::size_t saved = 0;
    std::size_t cut = 0;
    bool ran = false;
};

// Keyed by kind, so figures print in the order of the enum's values, and a reference to an entry
// stays valid as others are added.
std::map<DamageKind, Outcome>& Outcomes() {
    static std::map<DamageKind, Outcome> outcomes;
    return outcomes;
}

// The library may call this more than once per kind while it settles the iteration count; results
// are overwritten, not summed, so the last salvage is the one reported.
void SalvageDamaged(benchmark::State& state, DamageKind kind) {
    Outcome& outcome = Outcomes()[kind];
    const jet::SalvageOptions options = Options();
    for (auto _ : state) {
        auto salvaged = jet::Salvage(outcome.damage.bytes, options);
        if (!salvaged.ok()) {
            state.SkipWithError(salvaged.status().message().c_str());
            return;
        }
        outcome.ran = true;
        // Cleared each time, so a report without mb_data counts as zero cards saved.
        outcome.saved = 0;
        for (const auto& table : salvaged->report.tables) {
            if (table.name == "mb_data") outcome.saved = table.rows_saved;
        }
        outcome.cut = salvaged->report.cut.size();
    }
    state.counters["cards_saved"] = static_cast<double>(outcome.saved);
}

void PrintFigure(DamageKind kind, const Outcome& outcome) {
    const std::string name(jet::testing::DamageKindName(kind));
    if (!outcome.ran) {
        std::printf("[figure] salvage, %s: failed / %s NOT met\n", name.c_str(),
                    outcome.damage.lost_rows.empty() ? "100%" : "all but the hit page's cards");
        return;
    }
    // With 30 rows lost, 2970 cards are savable, and saving them all gives a share of 99.0%.
    const std::size_t savable = kCards - outcome.damage.lost_rows.size();
    const double share = 100.0 * static_cast<double>(outcome.saved) / kCards;
    // Saved cards must match exactly, so too many also fails; cut entries may exceed the rows
    // known to be cut.
    const bool met = outcome.saved == savable && outcome.cut >= outcome.damage.cut_rows.size();
    if (outcome.damage.lost_rows.empty()) {
        std::printf("[figure] salvage, %s: %.1f%% of cards (%zu cut) / 100%% (%zu cut, named) %s\n", name.c_str(), share,
                    outcome.cut, outcome.damage.cut_rows.size(), met ? "met" : "NOT met");
    } else {
        std::printf("[figure] salvage, %s: %.1f%% of cards / all but the hit page's %zu cards (%.1f%%) %s\n",
                    name.c_str(), share, outcome.damage.lost_rows.size(), 100.0 * static_cast<double>(savable) / kCards,
                    met ? "met" : "NOT met");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv first, so that the next check sees only what is
    // left.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const jet::Bytes healthy = CardFile();
    for (const DamageKind kind : jet::testing::kAllDamageKinds) {
        auto damage = jet::testing::DamageFile(healthy, Password(), "mb_data", kind, 1);
        if (!damage.ok()) {
            std::fprintf(stderr, "cannot damage the card file (%s): %s\n",
                         std::string(jet::testing::DamageKindName(kind)).c_str(), damage.status().message().c_str());
            return 1;
        }
        // Must be in place before RunSpecifiedBenchmarks, because registering only records the
        // function and its kind.
        Outcomes()[kind].damage = std::move(damage).value();
        benchmark::RegisterBenchmark(("Salvage/" + std::string(jet::testing::DamageKindName(kind))).c_str(),
                                     SalvageDamaged, kind)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after the runs, from what they left behind; a figure that is not met shows in the
    // text, not in the exit status.
    for (const auto& [kind, outcome] : Outcomes()) PrintFigure(kind, outcome);
    return 0;
}
