// CardStore on real files: loading every card of the 100,000-card file (in full, and
// as the list shows it), finding one by its account, and single committed inserts. tools/bench.sh makes the file and names it in TESSARO_BENCH_CARDS.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench_cards.h"
#include "build_settings.h"
#include "store/card_store.h"

namespace {

constexpr int kInserts = 10000;

const char* CardsFile() { return std::getenv("TESSARO_BENCH_CARDS"); }

void ReportCards(benchmark::State& state, std::int64_t loaded) {
    state.SetItemsProcessed(loaded);
    state.counters["cards"] = static_cast<double>(loaded) / static_cast<double>(state.iterations());
    state.counters["per_card"] = benchmark::Counter(static_cast<double>(loaded), benchmark::Counter::kIsRate |
                                                                                      benchmark::Counter::kInvert);
}

bool Open(benchmark::State& state, store::CardStore& store) {
    if (CardsFile() != nullptr && store.open(CardsFile(), build_settings::kDatabasePassword).ok()) return true;
    state.SkipWithError("TESSARO_BENCH_CARDS must name a card file (tools/bench.sh makes one)");
    return false;
}

// As at program start: open the file, load every card.
void LoadAllCardsAfterOpen(benchmark::State& state) {
    std::int64_t loaded = 0;
    for (auto _ : state) {
        store::CardStore store;
        if (!Open(state, store)) return;
        auto cards = store.loadAllCards().value();
        loaded += static_cast<std::int64_t>(cards.size());
        benchmark::DoNotOptimize(cards.data());
    }
    ReportCards(state, loaded);
}
BENCHMARK(LoadAllCardsAfterOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Loading again on an open store, its pages cached (after a search or a change).
void LoadAllCardsAgain(benchmark::State& state) {
    store::CardStore store;
    if (!Open(state, store)) return;
    benchmark::DoNotOptimize(store.loadAllCards().value().data());
    std::int64_t loaded = 0;
    for (auto _ : state) {
        auto cards = store.loadAllCards().value();
        loaded += static_cast<std::int64_t>(cards.size());
        benchmark::DoNotOptimize(cards.data());
    }
    ReportCards(state, loaded);
}
BENCHMARK(LoadAllCardsAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// What the card list reads on a reload: ID, type and account of every card.
void LoadCardSummariesAgain(benchmark::State& state) {
    store::CardStore store;
    if (!Open(state, store)) return;
    auto warm = store.loadCardSummaries().value();
    benchmark::DoNotOptimize(warm);
    std::int64_t loaded = 0;
    for (auto _ : state) {
        auto cards = store.loadCardSummaries().value();
        loaded += static_cast<std::int64_t>(cards.size());
        benchmark::DoNotOptimize(cards);
    }
    ReportCards(state, loaded);
}
BENCHMARK(LoadCardSummariesAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A card found by its account, as the query panel loads the selected one: the last
// card of the file, so the whole table is passed.
void FindCardByAccount(benchmark::State& state) {
    store::CardStore store;
    if (!Open(state, store)) return;
    const auto summaries = store.loadCardSummaries().value();
    if (summaries.empty()) {
        state.SkipWithError("no cards");
        return;
    }
    const std::string account(summaries[summaries.size() - 1].account);
    for (auto _ : state) benchmark::DoNotOptimize(store.findCardsByAccount(account).value().data());
}
BENCHMARK(FindCardByAccount)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each insert is its own statement, written and synced to disk as the program does.
void InsertCommitted(benchmark::State& state) {
    if (CardsFile() == nullptr) {
        state.SkipWithError("TESSARO_BENCH_CARDS must name a card file (tools/bench.sh makes one)");
        return;
    }
    const std::string path = (std::filesystem::path(CardsFile()).parent_path() / "insert_bench.mdb").string();
    std::vector<cards::SecurityCard> cards;
    for (std::uint32_t n = 1; n <= kInserts; ++n) cards.push_back(benchdata::RealisticCard(n));
    store::CardStore store;
    if (!benchdata::WriteTemplate(path).ok() || !store.open(path, build_settings::kDatabasePassword).ok()) {
        state.SkipWithError("cannot make an empty card file beside TESSARO_BENCH_CARDS");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        if (!store.insertCard(cards[next++ % cards.size()]).ok()) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(next));
    store.close();
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(InsertCommitted)->Iterations(kInserts)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
