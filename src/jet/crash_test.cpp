// Writers killed for real: a child process (testing/crash_worker.cpp) runs the card
// workload on a file on disk and is killed at random moments.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "cards/card_schema.h"
#include "cards/testing/card_workload.h"
#include "jet/tools/check.h"
#include "jet/storage/journal.h"
#include "jet/table/open_database.h"
#include "jet/tools/template_builder.h"
#include "jet/testing/fixtures.h"

namespace jet {
namespace {

constexpr char16_t kPassword[] = u"secret";

pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // no worker outlives a test that was stopped
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(CRASH_WORKER));
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(CRASH_WORKER, argv.data());
        _exit(127);
    }
    return pid;
}

// The worker was still running when killed; it never stops by itself.
void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "worker stopped by itself with " << WEXITSTATUS(status);
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// False when the worker stopped before it wrote that many lines.
bool WaitForLines(pid_t worker, const std::string& path, std::size_t count) {
    while (Lines(path).size() < count) {
        int status = 0;
        if (waitpid(worker, &status, WNOHANG) != 0) {
            ADD_FAILURE() << "worker stopped with " << status;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

struct Command {
    int exit_code = -1;
    std::string output;
};

Command RunShell(const std::string& command) {
    Command result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class CrashTest : public ::testing::Test {
protected:
    CrashTest() {
        folder_ = std::filesystem::temp_directory_path() / ("jet_crash_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "cards.mdb").string();
        progress_ = (folder_ / "progress.txt").string();
        const auto empty = BuildTemplate(kPassword, cards::CardSchema());
        EXPECT_TRUE(empty.ok());
        if (empty.ok()) {
            EXPECT_TRUE(WriteNewDatabase(DiskFileSystem(), path_, empty.value()).ok());
        }
    }
    ~CrashTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::string path_;
    std::string progress_;
};

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtoull(value, nullptr, 10) : fallback;
}

// After every kill the file opens (rolling back), checks clean, holds every statement
// the worker reported and the one it was running whole or not at all. The number of
// kills can be raised for a long run: TESSARO_CRASH_KILLS.
TEST_F(CrashTest, KilledWritersLoseNothingThatReturnedAndLeaveNothingHalfDone) {
    const std::uint64_t kills = FromEnvironment("TESSARO_CRASH_KILLS", 100);
    const std::uint64_t seed = FromEnvironment("TESSARO_CRASH_SEED", 20261216);
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    cards::testing::CardModel model(seed);
    std::uint64_t whole = 0, absent = 0;
    for (std::uint64_t kill = 0; kill < kills; ++kill) {
        std::filesystem::remove(progress_);
        const pid_t worker = Spawn({"run", path_, std::to_string(seed), std::to_string(model.steps()), progress_});
        ASSERT_GT(worker, 0);
        // One kill in eight while it starts, opens and rolls back; the others after a
        // few statements returned, somewhere within the next one (its time guessed from
        // theirs, so the kills spread over every phase of a commit however fast the
        // disk is).
        const std::uint64_t statements = random() % 8 == 0 ? 0 : 1 + random() % 3;
        if (statements == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
        } else {
            ASSERT_TRUE(WaitForLines(worker, progress_, 1));
            const auto opened = std::chrono::steady_clock::now();
            ASSERT_TRUE(WaitForLines(worker, progress_, 1 + statements));
            const auto each = (std::chrono::steady_clock::now() - opened) / statements;
            std::this_thread::sleep_for(each * (random() % 1000) / 700);
        }
        Kill(worker);

        auto reported = Lines(progress_);
        if (!reported.empty() && reported.front() == "open") reported.erase(reported.begin());
        if (!reported.empty()) {
            const std::uint64_t last = std::stoull(reported.back());
            ASSERT_GE(last + 1, model.steps());
            while (model.steps() <= last) model.advance();
        }
        auto db = OpenDatabase(DiskFileSystem(), path_, kPassword);
        ASSERT_TRUE(db.ok()) << db.status().message();
        const auto report = CheckDatabase(*db.value());
        ASSERT_TRUE(report.ok()) << "after kill " << kill << ": " << ::testing::PrintToString(report.problems);
        const auto rows = cards::testing::ReadCardRows(*db.value());
        ASSERT_TRUE(rows.ok()) << rows.status().message();
        if (rows.value() == model.rows()) {
            ++absent;
            continue;
        }
        cards::testing::CardModel with_cut_off = model;
        with_cut_off.advance();
        ASSERT_TRUE(rows.value() == with_cut_off.rows()) << "after kill " << kill << " at step " << model.steps();
        model = with_cut_off;
        ++whole;
    }
    std::printf("%llu kills, %llu statements returned; the cut-off one whole %llu times, absent %llu times\n",
                static_cast<unsigned long long>(kills), static_cast<unsigned long long>(model.steps()),
                static_cast<unsigned long long>(whole), static_cast<unsigned long long>(absent));

    // The other reader of Access files reads what the engine wrote and rolled back.
    const auto exported = testing::RunCommand("mdb-export '" + path_ + "' mb_data");
    if (!exported) GTEST_SKIP() << "mdb-export is not installed";
    const auto lines = std::count(exported->begin(), exported->end(), '\n');
    EXPECT_EQ(static_cast<std::size_t>(lines), model.rows().size() + 1);
}

TEST_F(CrashTest, ASecondWriterProcessIsTurnedAwayAndDamagesNothing) {
    {
        auto db = OpenDatabase(DiskFileSystem(), path_, kPassword);
        ASSERT_TRUE(db.ok());
        const auto work = cards::testing::CardWorkloadStep(1, 0);
        ASSERT_TRUE(ExecuteStatement(*db.value(), work.statement, work.parameters).ok());
    }
    std::ifstream before_in(path_, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(before_in)), {});

    const pid_t holder = Spawn({"hold", path_, progress_});
    ASSERT_GT(holder, 0);
    for (int wait = 0; wait < 1000 && Lines(progress_).empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Lines(progress_), std::vector<std::string>{"ready"});

    EXPECT_EQ(OpenDatabase(DiskFileSystem(), path_, kPassword).status().code(), base::StatusCode::Busy);
    EXPECT_EQ(OpenDatabaseFile(path_, "secret").status().code(), base::StatusCode::Busy);
    const auto sql = RunShell(std::string(JETDB_PATH) + " --password secret '" + path_ +
                         "' sql 'DELETE FROM mb_data WHERE mb_account = ?' acct0");
    EXPECT_EQ(sql.exit_code, 1);
    EXPECT_NE(sql.output.find("open for writing in another program"), std::string::npos) << sql.output;
    const auto create = RunShell(std::string(JETDB_PATH) + " '" + path_ + "' create cards");
    EXPECT_EQ(create.exit_code, 1) << create.output;
    // Readers still read.
    const auto dump = RunShell(std::string(JETDB_PATH) + " --password secret '" + path_ + "' dump mb_data");
    EXPECT_EQ(dump.exit_code, 0) << dump.output;
    EXPECT_NE(dump.output.find("acct0"), std::string::npos);

    Kill(holder);
    std::ifstream after_in(path_, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after_in)), {}), before);
    EXPECT_TRUE(OpenDatabase(DiskFileSystem(), path_, kPassword).ok());
}

// The tools' side of a journal the file no longer fits (another program changed the
// file after a write was cut off): jetdb leaves the file as it is, exits as usual and
// says on standard error where the journal went.
TEST_F(CrashTest, JetdbSaysWhereAJournalTheFileNoLongerFitsWasKept) {
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string before = read(path_);
    JournalContents journal;
    journal.old_length = journal.new_length = before.size();
    journal.identity = PageIdentity(ByteView(reinterpret_cast<const std::uint8_t*>(before.data()), layout::kPageSize));
    JournalPage& page = journal.pages.emplace_back();
    page.number = 1;
    page.before.fill(1);  // page 1 holds neither now
    page.after.fill(2);
    {
        const Bytes bytes = EncodeJournal(journal);
        std::ofstream out(JournalPath(path_), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto check = RunShell(std::string(JETDB_PATH) + " --password secret '" + path_ + "' check");
    EXPECT_EQ(check.exit_code, 0) << check.output;
    const std::string kept = KeptJournalPath(JournalPath(path_), 1);
    EXPECT_NE(check.output.find("jetdb: " + path_ + " was changed by another program"), std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find("is kept as " + kept), std::string::npos) << check.output;
    EXPECT_EQ(read(path_), before);
    EXPECT_FALSE(std::filesystem::exists(JournalPath(path_)));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace jet
