// The child of the crash test (crash_test.cpp), which kills it at random moments:
//   jet_crash_worker run DB SEED FIRST PROGRESS   runs workload steps FIRST, FIRST+1, ...
//                                                 and appends each step's number to
//                                                 PROGRESS once its statement returned,
//                                                 after an "open" line once the file is open
//   jet_crash_worker hold DB PROGRESS             opens DB for writing, appends "ready"
//                                                 and waits to be killed
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/testing/card_workload.h"
#include "jet/table/open_database.h"

namespace {

constexpr char16_t kPassword[] = u"secret";

// One write(2) per line: what a killed process reported is whole in the file.
void Report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(3);
}

int Fail(const std::string& what, const base::Status& status) {
    std::fprintf(stderr, "jet_crash_worker: %s: %s\n", what.c_str(), status.message().c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "run" && argc == 6) || (mode == "hold" && argc == 4))) {
        std::fprintf(stderr, "usage: jet_crash_worker run DB SEED FIRST PROGRESS | hold DB PROGRESS\n");
        return 2;
    }
    const int progress = open(argv[argc - 1], O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (progress < 0) return 2;
    auto db = jet::OpenDatabase(jet::DiskFileSystem(), argv[2], kPassword);
    if (!db.ok()) return Fail("open", db.status());
    if (mode == "hold") {
        Report(progress, "ready");
        for (;;) pause();
    }
    Report(progress, "open");
    const std::uint64_t seed = std::strtoull(argv[3], nullptr, 10);
    for (std::uint64_t step = std::strtoull(argv[4], nullptr, 10);; ++step) {
        const auto work = cards::testing::CardWorkloadStep(seed, step);
        auto done = jet::ExecuteStatement(*db.value(), work.statement, work.parameters);
        if (!done.ok()) return Fail("step " + std::to_string(step), done.status());
        Report(progress, std::to_string(step));
    }
}
