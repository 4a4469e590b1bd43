#include "interop_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "csv_dump.h"
#include "jet/testing/fixtures.h"

namespace interop {

using jet::testing::RunCommand;

// CSV records (a quoted field may span lines), sorted: mdbtools lists moved rows where
// their bytes are, our engine where their row id is.
std::vector<std::string> SortedRecords(const std::string& csv) {
    std::vector<std::string> records;
    std::string current;
    bool quoted = false;
    for (char c : csv) {
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) {
            records.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) records.push_back(current);
    std::sort(records.begin() + (records.empty() ? 0 : 1), records.end());
    return records;
}

void Interop::SetUp() {
    if (!RunCommand("mdb-export --version > /dev/null 2>&1")) GTEST_SKIP() << "mdbtools not installed";
    if (!HaveMdbReader()) std::printf("note: mdb-reader not installed (npm ci in tests/interop); mdbtools only\n");
    dir_ = std::filesystem::temp_directory_path() / ("jet_interop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
}

void Interop::TearDown() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string Interop::Save(const jet::Bytes& bytes, const std::string& name) {
    const auto path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

bool Interop::HaveMdbReader() {
    static const bool present = std::filesystem::exists(std::filesystem::path(INTEROP_DIR) / "node_modules" / "mdb-reader") &&
                                RunCommand("node --version > /dev/null 2>&1").has_value();
    return present;
}

void Interop::CompareRecords(const std::string& ours, const std::string& theirs) {
    const auto a = SortedRecords(ours);
    const auto b = SortedRecords(theirs);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "record " << i;
}

void Interop::ExpectSameAsMdbtools(jet::Database& db, const std::string& path, const std::vector<std::string>& tables,
                                   const std::string& password) {
    EXPECT_TRUE(RunCommand(std::string(JETDB_PATH) + " --password '" + password + "' '" + path + "' check > /dev/null"))
        << "jetdb check failed on " << path;
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        auto t = db.table(table);
        ASSERT_TRUE(t.ok());
        std::ostringstream ours;
        // mdb-export cannot tell an empty text from NULL; it prints both as nothing.
        ASSERT_TRUE(jetdb::DumpCsv(*t.value(), ours, {.quote_empty_text = false}).ok());
        auto theirs = RunCommand("mdb-export '" + path + "' '" + table + "'");
        ASSERT_TRUE(theirs.has_value());
        CompareRecords(ours.str(), *theirs);
        if (!HaveMdbReader()) continue;
        std::ostringstream exact;
        ASSERT_TRUE(jetdb::DumpCsv(*t.value(), exact).ok());
        auto node = RunCommand("node '" + std::string(INTEROP_DIR) + "/read_mdb.mjs' '" + path + "' '" + table + "'");
        ASSERT_TRUE(node.has_value()) << "mdb-reader failed on " << path;
        CompareRecords(exact.str(), *node);
    }
}

}  // namespace interop
