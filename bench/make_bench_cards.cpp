// make_bench_cards DIR: writes the card files the benchmarks read (cards_1000.mdb,
// cards_10000.mdb, cards_100000.mdb, and the empty cards_0.mdb) and prints the file
// size against the number of cards.
#include <cstdio>
#include <filesystem>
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

    base::Status made = benchdata::WriteTemplate(PathFor(dir, 0));
    if (made.ok()) {
        const std::set<std::uint32_t> wanted(std::begin(kSizes), std::end(kSizes));
        made = benchdata::WriteCardFiles(*wanted.rbegin(), [&](std::uint32_t count) {
            return wanted.count(count) ? PathFor(dir, count) : std::string();
        });
    }
    if (!made.ok()) {
        std::fprintf(stderr, "make_bench_cards: %s\n", made.message().c_str());
        return 1;
    }

    std::printf("%10s %14s %15s\n", "cards", "file bytes", "bytes per card");
    const std::uint64_t empty = std::filesystem::file_size(PathFor(dir, 0));
    std::printf("%10u %14llu %15s\n", 0u, static_cast<unsigned long long>(empty), "-");
    for (std::uint32_t cards : kSizes) {
        const std::uint64_t size = std::filesystem::file_size(PathFor(dir, cards));
        std::printf("%10u %14llu %15.1f\n", cards, static_cast<unsigned long long>(size),
                    static_cast<double>(size - empty) / cards);
    }
    return 0;
}
