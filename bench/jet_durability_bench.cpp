// What durable statements cost: committed single-statement inserts and updates per
// second with the journal and its flushes, against the same with neither (a switch
// only benchmarks use), on real files, and against the floor of two one-page writes
// each flushed, in the same folder (alone, and in turns with durable inserts for the
// closing figure); and opening a file that a cut-off statement left
// with a journal to roll back, against opening a clean one. Ends with the inserts'
// figure against that floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

#include "base/codepage936.h"
#include "bench_cards.h"
#include "cards/card_schema.h"
#include "jet/format/layout.h"
#include "jet/storage/file.h"
#include "jet/storage/journal.h"
#include "jet/table/open_database.h"
#include "jet/sql/statement_executor.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/power_loss_file_system.h"

namespace {

constexpr char16_t kPassword[] = u"bench";
constexpr std::uint32_t kCards = 1000;

// A folder of our own for the run, removed at exit.
const std::string& Folder() {
    struct Scratch {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("jet_durability_bench_" + std::to_string(getpid()));
        std::string text = (std::filesystem::create_directories(path), path.string());
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch scratch;
    return scratch.text;
}

jet::Parameter Text(const std::string& cp936) { return base::cp936::ToUtf16(cp936); }

std::vector<jet::Parameter> InsertValues(const cards::SecurityCard& card) {
    return {Text(card.type), Text(card.account), Text(card.serial), Text(card.orientation), Text(card.content),
            Text(card.letters)};
}

constexpr char kInsert[] =
    "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) VALUES (?, ?, ?, ?, ?, ?)";
constexpr char kUpdate[] = "UPDATE mb_data SET mb_sn = ?, mb_text = ? WHERE mb_account = ?";

// A file of kCards cards, in memory.
const jet::Bytes& CardFile() {
    static const jet::Bytes bytes = [] {
        jet::testing::PowerLossFileSystem files;
        files.put("cards.mdb", jet::BuildTemplate(kPassword, cards::CardSchema()).value());
        auto db = jet::OpenDatabase(files, "cards.mdb", kPassword);
        for (std::uint32_t n = 1; n <= kCards; ++n) {
            (void)jet::ExecuteStatement(*db.value(), kInsert, InsertValues(benchdata::RealisticCard(n))).ok();
        }
        db.value().reset();
        return *files.contents("cards.mdb");
    }();
    return bytes;
}

void Put(const std::string& path, const jet::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Arg 1: the journal and every flush; 0: neither.
void CommittedWrites(benchmark::State& state, bool update) {
    const std::string path = Folder() + "/writes.mdb";
    Put(path, CardFile());
    auto db = jet::OpenDatabase(jet::DiskFileSystem(), path, kPassword, {.durable = state.range(0) == 1});
    if (!db.ok()) {
        state.SkipWithError(db.status().message().c_str());
        return;
    }
    std::uint32_t n = 0;
    for (auto _ : state) {
        const auto card = benchdata::RealisticCard(kCards + 1 + n++);
        const std::vector<jet::Parameter> values =
            update ? std::vector<jet::Parameter>{Text(card.serial), Text(card.content),
                                                 Text(benchdata::RealisticCard(1 + n % kCards).account)}
                   : InsertValues(card);
        if (!jet::ExecuteStatement(*db.value(), update ? kUpdate : kInsert, values).ok()) {
            state.SkipWithError("statement failed");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(n));
    db.value().reset();
    std::filesystem::remove(path);
}
void InsertCommitted(benchmark::State& state) { CommittedWrites(state, false); }
void UpdateCommitted(benchmark::State& state) { CommittedWrites(state, true); }
BENCHMARK(InsertCommitted)->ArgName("durable")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(UpdateCommitted)->ArgName("durable")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// What no durable commit can beat: two flushes, each after one page written, as a
// commit flushes its journal and then its database.
class TwoFlushFloor {
public:
    base::Status open() {
        for (int i = 0; i < 2; ++i) {
            BASE_ASSIGN_OR_RETURN(files_[i], jet::OpenDiskFile(Folder() + "/floor" + std::to_string(i),
                                                               jet::OpenMode::CreateOrTruncate));
        }
        return base::Status::Ok();
    }
    base::Status commit() {
        page_[0] = static_cast<std::uint8_t>(page_[0] + 1);
        for (auto& file : files_) {
            BASE_RETURN_IF_ERROR(file->write(0, page_));
            BASE_RETURN_IF_ERROR(file->flush());
        }
        return base::Status::Ok();
    }

private:
    std::unique_ptr<jet::File> files_[2];
    jet::Bytes page_ = jet::Bytes(jet::layout::kPageSize, 0x5A);
};

void FloorOfTwoFlushes(benchmark::State& state) {
    TwoFlushFloor floor;
    if (const auto opened = floor.open(); !opened.ok()) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    std::int64_t commits = 0;
    for (auto _ : state) {
        if (!floor.commit().ok()) {
            state.SkipWithError("write or flush failed");
            return;
        }
        ++commits;
    }
    state.SetItemsProcessed(commits);
}
BENCHMARK(FloorOfTwoFlushes)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

// Durable inserts and floor commits taken in turns, so a disk or machine that gets
// busier during the run slows both alike: the figure's ratio comes from here.
void InsertsAgainstTheFloor(benchmark::State& state) {
    const std::string path = Folder() + "/paired.mdb";
    Put(path, CardFile());
    auto db = jet::OpenDatabase(jet::DiskFileSystem(), path, kPassword);
    TwoFlushFloor floor;
    const auto opened = db.ok() ? floor.open() : db.status();
    if (!opened.ok()) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration inserting{}, flushing{};
    std::uint32_t n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool inserted = jet::ExecuteStatement(*db.value(), kInsert, InsertValues(benchdata::RealisticCard(kCards + 1 + n++))).ok();
        const auto middle = Clock::now();
        const bool floored = floor.commit().ok();
        flushing += Clock::now() - middle;
        inserting += middle - start;
        if (!inserted || !floored) {
            state.SkipWithError("statement, write or flush failed");
            break;
        }
    }
    const auto per_second = [n](Clock::duration spent) {
        return spent.count() > 0 ? n / std::chrono::duration<double>(spent).count() : 0.0;
    };
    state.counters["inserts_per_second"] = per_second(inserting);
    state.counters["floor_per_second"] = per_second(flushing);
    db.value().reset();
    std::filesystem::remove(path);
}
BENCHMARK(InsertsAgainstTheFloor)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(4.0);

// The card file as an update of one card left it when the power went as its first
// page reached the database: the journal flushed and valid, the file as before.
struct CutOff {
    jet::Bytes database;
    jet::Bytes journal;
};
const CutOff& CutOffUpdate() {
    static const CutOff cut = [] {
        const auto card = benchdata::RealisticCard(kCards + 1);
        const std::vector<jet::Parameter> values{Text(card.serial), Text(card.content),
                                                 Text(benchdata::RealisticCard(kCards / 2).account)};
        std::uint64_t before = 0;
        {
            jet::testing::PowerLossFileSystem files;
            files.put("cards.mdb", CardFile());
            auto db = jet::OpenDatabase(files, "cards.mdb", kPassword);
            before = files.changes();
        }
        jet::testing::PowerLossFileSystem files;
        files.put("cards.mdb", CardFile());
        // The first statement creates the journal, flushes its folder, writes and
        // flushes it; the change after those is its first page write.
        files.cutPowerAt(before + 4);
        {
            auto db = jet::OpenDatabase(files, "cards.mdb", kPassword);
            (void)jet::ExecuteStatement(*db.value(), kUpdate, values).ok();
        }
        return CutOff{*files.contents("cards.mdb"), *files.contents(jet::JournalPath("cards.mdb"))};
    }();
    return cut;
}

// Arg 1: a journal waits (the update above); 0: the clean card file.
void OpenAfterCrash(benchmark::State& state) {
    const std::string path = Folder() + "/crashed.mdb";
    const bool crashed = state.range(0) == 1;
    if (crashed && !jet::DecodeJournal(CutOffUpdate().journal)) {
        state.SkipWithError("the cut-off update left no valid journal");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Put(path, crashed ? CutOffUpdate().database : CardFile());
        if (crashed) Put(jet::JournalPath(path), CutOffUpdate().journal);
        state.ResumeTiming();
        auto db = jet::OpenDatabase(jet::DiskFileSystem(), path, kPassword);
        if (!db.ok()) {
            state.SkipWithError(db.status().message().c_str());
            break;
        }
    }
    state.counters["journal_pages"] = crashed ? static_cast<double>(jet::DecodeJournal(CutOffUpdate().journal)->pages.size()) : 0;
}
BENCHMARK(OpenAfterCrash)->ArgName("rollback")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Keeps the paired benchmark's counters for the closing figure.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            if (run.benchmark_name().rfind("InsertsAgainstTheFloor", 0) != 0) continue;
            for (const auto& [name, counter] : run.counters) counters_[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> counter(const std::string& name) const {
        const auto it = counters_.find(name);
        return it == counters_.end() ? std::nullopt : std::optional<double>(it->second);
    }

private:
    std::map<std::string, double> counters_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto inserts = reporter.counter("inserts_per_second");
    const auto floor = reporter.counter("floor_per_second");
    if (inserts && floor && *floor > 0) {
        const double ratio = *inserts / *floor;
        std::printf("[figure] durable single-card inserts: %.0f/s = %.2f x two-flush floor (%.0f/s) / >= 0.8 x floor %s\n",
                    *inserts, ratio, *floor, ratio >= 0.8 ? "met" : "NOT met");
    }
    return 0;
}
