// make_bench_cards DIR: writes the card files the benchmarks read (cards_1000.mdb,
// cards_10000.mdb, cards_100000.mdb, and the empty cards_0.mdb) and prints the file
// size against the number of cards; then the 100,000 cards once more in the writer's
// other layout (benchdata::CardLayout::Other) as other_cards_100000.mdb. When the engine refuses an insert on the way, the
// cards stored until then are written as cards_N.mdb and named on standard error, and
// the exit status is 3: the run can go on with the largest file there is.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "bench_cards.h"

namespace {

constexpr std::uint32_t kSizes[] = {1000, 10000, 100000};

std::string PathFor(const std::filesystem::path& dir, std::uint32_t cards) {
    return (dir / ("cards_" + std::to_string(cards) + ".mdb")).string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bench_cards DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const std::set<std::uint32_t> wanted(std::begin(kSizes), std::end(kSizes));
    for (std::uint32_t cards : wanted) std::filesystem::remove(PathFor(dir, cards), ec);  // none left from older runs
    base::Status made = benchdata::WriteTemplate(PathFor(dir, 0));
    std::optional<std::uint32_t> stopped_at;
    if (made.ok()) {
        made = benchdata::WriteCardFiles(*wanted.rbegin(), [&](std::uint32_t count, bool stopped) {
            if (stopped) stopped_at = count;
            return stopped || wanted.count(count) ? PathFor(dir, count) : std::string();
        });
    }
    if (!made.ok() && !stopped_at) {
        std::fprintf(stderr, "make_bench_cards: %s\n", made.message().c_str());
        return 1;
    }

    std::printf("%10s %14s %15s\n", "cards", "file bytes", "bytes per card");
    const std::uint64_t empty = std::filesystem::file_size(PathFor(dir, 0));
    std::printf("%10u %14llu %15s\n", 0u, static_cast<unsigned long long>(empty), "-");
    std::set<std::uint32_t> written;
    for (std::uint32_t cards : wanted) written.insert(stopped_at ? std::min(cards, *stopped_at) : cards);
    for (std::uint32_t cards : written) {
        if (cards == 0 || !std::filesystem::exists(PathFor(dir, cards))) continue;
        const std::uint64_t size = std::filesystem::file_size(PathFor(dir, cards));
        std::printf("%10u %14llu %15.1f\n", cards, static_cast<unsigned long long>(size),
                    static_cast<double>(size - empty) / cards);
    }
    const std::string other = (dir / ("other_cards_" + std::to_string(*wanted.rbegin()) + ".mdb")).string();
    std::filesystem::remove(other, ec);
    const base::Status other_made = benchdata::WriteCardFiles(
        *wanted.rbegin(),
        [&](std::uint32_t count, bool stopped) { return !stopped && count == *wanted.rbegin() ? other : std::string(); },
        benchdata::CardLayout::Other);
    if (!other_made.ok()) {
        // The files above are whole; the run goes on without this one.
        std::fprintf(stderr, "make_bench_cards: no file in the other layout: %s\n", other_made.message().c_str());
    } else {
        std::printf("%10u %14llu %15.1f  (other layout)\n", *wanted.rbegin(),
                    static_cast<unsigned long long>(std::filesystem::file_size(other)),
                    static_cast<double>(std::filesystem::file_size(other) - empty) / *wanted.rbegin());
    }
    if (stopped_at) {
        std::fprintf(stderr, "make_bench_cards: the engine refused an insert after %u cards: %s; wrote %s\n", *stopped_at,
                     made.message().c_str(), PathFor(dir, *stopped_at).c_str());
        return 3;
    }
    return 0;
}
