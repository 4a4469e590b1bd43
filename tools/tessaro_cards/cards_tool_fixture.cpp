/*
 * Runs the card tool inside the test process on files in a temporary folder, and reads the results
 * back through the engine instead of through the tool. The constructor makes the folder and the
 * destructor removes it; between them a test plants files, runs commands and compares captured
 * output or stored rows. Reading rows back also runs the engine's check on the file, so a
 * comparison of rows tests its structure too.
 */
#include "cards_tool_fixture.h"

#include <fstream>
#include <random>
#include <sstream>
#include <type_traits>
#include <variant>

#include "base/codepage936.h"
#include "build_settings.h"
#include "jet/table/database.h"
#include "jet/tools/check.h"

namespace cardtool {
namespace {

// A column value as text, to compare rows.
std::string Describe(const jet::Value& value) {
    // The last branch takes the alternatives that are sequences and writes each unit as a number,
    // so "AB" becomes "65,66,". Text therefore cannot bring a "|" into the rows that contentOf
    // joins with that sign.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                                 std::is_same_v<T, double>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, jet::Currency>) {
                return std::to_string(v.ten_thousandths) + "/10000";
            } else {
                std::string text;
                for (const auto unit : v) text += std::to_string(static_cast<unsigned>(unit)) + ",";
                return text;
            }
        },
        value);
}

}  // namespace

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CardsToolTest::CardsToolTest() {
    // The random part keeps test processes that run at the same time out of each other's folders.
    std::random_device seed;
    folder_ = fs::temp_directory_path() / ("tessaro-cards-" + std::to_string(seed()));
    fs::create_directories(folder_);
}

CardsToolTest::~CardsToolTest() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

ToolRun CardsToolTest::tool(std::vector<std::string> args, const std::string& db,
                            store::DatabaseConnection::Connector connector) {
    // Options go in front, so the command word is still the first positional.
    args.insert(args.begin(), {"--db", path(db)});
    std::ostringstream out, err;
    // A connector left at its default tests false and selects the overload that reaches the real
    // engine.
    const int code = connector ? RunCardsTool(args, out, err, std::move(connector)) : RunCardsTool(args, out, err);
    return {code, out.str(), err.str()};
}

void CardsToolTest::writeBytes(const std::string& name, const jet::Bytes& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> CardsToolTest::contentOf(const std::string& db) {
    auto file = jet::OpenDiskFile(path(db), jet::OpenMode::ReadOnly);
    EXPECT_TRUE(file.ok());
    // ASSERT macros need a void function, so a failure is recorded by EXPECT and the function
    // leaves with no rows.
    if (!file.ok()) return {};
    auto database = jet::Database::Open(std::move(file).value(), base::cp936::ToUtf16(build_settings::kDatabasePassword));
    EXPECT_TRUE(database.ok());
    if (!database.ok()) return {};
    const jet::CheckReport report = jet::CheckDatabase(*database.value());
    EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.problems);
    std::vector<std::string> rows;
    // Types come before cards in a fixed order, so two results can be compared as whole vectors. A
    // missing table fails the test but the other one is still read.
    for (const char* table : {"mb_types", "mb_data"}) {
        auto found = database.value()->table(table);
        EXPECT_TRUE(found.ok());
        if (!found.ok()) continue;
        EXPECT_TRUE(found.value()->scan([&](jet::RowId, const std::vector<jet::Value>& values) {
            std::string row = table;
            for (const jet::Value& value : values) row += "|" + Describe(value);
            rows.push_back(std::move(row));
            return true;
        }).ok());
    }
    return rows;
}

void CardsToolTest::addSample(const std::string& account, const std::string& orientation, const std::string& db) {
    const ToolRun run = tool({"add", "--type", U8(u8"网游"), "--create-type", "--account", account, "--serial",
                              "1234-5678", "--orientation", orientation, "--grid", kSampleGrid},
                             db);
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(run.code, kExitOk) << run.err;
}

}  // namespace cardtool
