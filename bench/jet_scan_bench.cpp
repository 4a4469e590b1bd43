// Where the time of a whole-table export goes: reading mb_data of the card file with
// the engine alone (cold: a fresh open each time, as `jetdb dump` does; warm: pages
// already cached), and the same plus the CSV text jetdb writes, into a sink that
// discards it. Beside them, the warm scan of only the columns the card list shows. tools/bench.sh names the card file in TESSARO_BENCH_CARDS.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>

#include "base/codepage936.h"
#include "build_settings.h"
#include "csv_dump.h"
#include "jet/table/database.h"
#include "jet/storage/file.h"

namespace {

// Counts what is written and keeps nothing.
class NullBuffer final : public std::streambuf {
public:
    std::streamsize written = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        written += n;
        return n;
    }
    int overflow(int c) override {
        ++written;
        return c;
    }
};

std::unique_ptr<jet::Database> OpenCards(benchmark::State& state) {
    const char* path = std::getenv("TESSARO_BENCH_CARDS");
    auto file = path ? jet::OpenDiskFile(path, jet::OpenMode::ReadOnly) : base::Status::NotFound("no path");
    if (!file.ok()) {
        state.SkipWithError("TESSARO_BENCH_CARDS must name a card file (tools/bench.sh makes one)");
        return nullptr;
    }
    auto db = jet::Database::Open(std::move(file.value()), base::cp936::ToUtf16(build_settings::kDatabasePassword));
    if (!db.ok()) {
        state.SkipWithError(db.status().message().c_str());
        return nullptr;
    }
    return std::move(db.value());
}

// Rows of mb_data visited by the engine, per run: every column decoded and memos
// fetched, only the columns the card list shows (ID, mb_type, mb_account), or only the
// ID, which with each row's place is what the card list's listing keeps.
enum class Columns { All, List, Id };

std::int64_t ScanOnce(benchmark::State& state, jet::Database& db, Columns columns = Columns::All) {
    auto table = db.table("mb_data");
    if (!table.ok()) {
        state.SkipWithError("no table mb_data");
        return 0;
    }
    const jet::RowRequest request = columns == Columns::All  ? jet::RowRequest::AllColumns(table.value()->columns().size())
                                    : columns == Columns::List ? jet::RowRequest{{0, 1, 2}, std::nullopt}
                                                               : jet::RowRequest{{0}, std::nullopt};
    std::int64_t rows = 0;
    if (!table.value()->scan(request, [&](jet::RowId, const std::vector<jet::Value>& values) {
            benchmark::DoNotOptimize(values.data());
            ++rows;
            return true;
        }).ok()) {
        state.SkipWithError("scan failed");
    }
    return rows;
}

void Report(benchmark::State& state, std::int64_t rows) {
    state.SetItemsProcessed(rows);
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ScanCold(benchmark::State& state) {
    std::int64_t rows = 0;
    for (auto _ : state) {
        auto db = OpenCards(state);
        if (!db) return;
        rows += ScanOnce(state, *db);
    }
    Report(state, rows);
}
BENCHMARK(ScanCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScanWarm(benchmark::State& state) {
    auto db = OpenCards(state);
    if (!db) return;
    ScanOnce(state, *db);
    std::int64_t rows = 0;
    for (auto _ : state) rows += ScanOnce(state, *db);
    Report(state, rows);
}
BENCHMARK(ScanWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScanListColumnsWarm(benchmark::State& state) {
    auto db = OpenCards(state);
    if (!db) return;
    ScanOnce(state, *db, Columns::List);
    std::int64_t rows = 0;
    for (auto _ : state) rows += ScanOnce(state, *db, Columns::List);
    Report(state, rows);
}
BENCHMARK(ScanListColumnsWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScanIdsCold(benchmark::State& state) {
    std::int64_t rows = 0;
    for (auto _ : state) {
        auto db = OpenCards(state);
        if (!db) return;
        rows += ScanOnce(state, *db, Columns::Id);
    }
    Report(state, rows);
}
BENCHMARK(ScanIdsCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void DumpCsvCold(benchmark::State& state) {
    auto counting = OpenCards(state);
    if (!counting) return;
    const std::int64_t rows_per_dump = ScanOnce(state, *counting);
    std::int64_t rows = 0;
    NullBuffer sink;
    std::ostream out(&sink);
    for (auto _ : state) {
        auto db = OpenCards(state);
        if (!db) return;
        auto table = db->table("mb_data");
        if (!table.ok() || !jetdb::DumpCsv(*table.value(), out).ok()) {
            state.SkipWithError("dump failed");
            return;
        }
        rows += rows_per_dump;
    }
    Report(state, rows);
}
BENCHMARK(DumpCsvCold)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
