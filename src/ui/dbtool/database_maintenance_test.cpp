// The decisions of compaction and replacement over a recording fake of the files.
#include "ui/dbtool/database_maintenance.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace dbtool {
namespace {

constexpr char kDatabase[] = "C:\\run\\orbelsoft1.mdb";
constexpr char kTempFolder[] = "C:\\Temp\\";

class FakeFiles final : public MaintenanceFiles {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> log;
    std::uint32_t ticks = 0x1a2b;
    bool fail_copy = false;
    bool fail_rename = false;

    std::string temp_folder = kTempFolder;

    std::string tempFolder() override { return temp_folder; }
    std::uint32_t tickCount() override { return ticks; }
    bool exists(const std::string& path) override { return files.count(path) > 0; }
    bool copyAndFlush(const std::string& from, const std::string& to) override {
        log.push_back("copy " + from + " -> " + to);
        if (fail_copy || !exists(from)) return false;
        files[to] = files[from];
        return true;
    }
    bool renameOver(const std::string& from, const std::string& to) override {
        log.push_back("rename " + from + " -> " + to);
        if (fail_rename || !exists(from)) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    void removeFile(const std::string& path) override {
        log.push_back("remove " + path);
        files.erase(path);
    }
};

// Stands for the engine: remembers the texts, writes "compacted" to the target.
struct FakeEngine {
    explicit FakeEngine(FakeFiles& written_to, std::string error_text = {})
        : error(std::move(error_text)), files(&written_to) {}

    std::string source_text;
    std::string target_text;
    std::string error;
    FakeFiles* files;

    CompactEngine function() {
        return [this](const std::string& source, const std::string& target) {
            source_text = source;
            target_text = target;
            const std::string prefix = "Data Source=";
            const std::size_t at = target.find(prefix) + prefix.size();
            const std::string path = target.substr(at, target.find(';', at) - at);
            files->files[path] = error.empty() ? "compacted" : "half";
            return error;
        };
    }
};

std::vector<std::string> Names(const FakeFiles& files) {
    std::vector<std::string> names;
    for (const auto& [name, content] : files.files) names.push_back(name);
    return names;
}

TEST(DatabaseMaintenance, CompactsThroughATemporaryFileAndRenamesTheCopyOverTheDatabase) {
    FakeFiles files;
    files.files[kDatabase] = "worn";
    FakeEngine engine(files);
    DatabaseMaintenance maintenance(files, engine.function());

    const CompactResult result = maintenance.compactFile(kDatabase, "rdx7364", true);

    EXPECT_EQ(result.outcome, CompactOutcome::Compacted);
    EXPECT_EQ(engine.source_text,
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\run\\orbelsoft1.mdb;Jet OLEDB:Database Password=rdx7364");
    const std::string prefix = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
    const std::string suffix = ";Jet OLEDB:Database Password=rdx7364";
    const std::string& target = engine.target_text;
    ASSERT_EQ(target.rfind(prefix + kTempFolder, 0), 0u) << target;
    ASSERT_EQ(target.substr(target.size() - suffix.size()), suffix);
    const std::string temporary = target.substr(prefix.size(), target.size() - prefix.size() - suffix.size());
    const std::string beside = std::string(kDatabase) + ".replacing";
    // The old file's rollback journal goes before the new file takes its name.
    EXPECT_EQ(files.log, (std::vector<std::string>{"copy " + temporary + " -> " + beside,
                                                   "remove " + std::string(kDatabase) + "-journal",
                                                   "rename " + beside + " -> " + kDatabase, "remove " + temporary}));
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{kDatabase, "compacted"}}));
}

TEST(DatabaseMaintenance, PasswordsGoWhereTheFlagsSay) {
    struct Case {
        std::string password;
        bool source_flag;
        bool source_has;
        bool target_has;
    };
    for (const Case& c : {Case{"pw", false, false, true}, Case{"", true, true, false}, Case{"", false, false, false}}) {
        FakeFiles files;
        files.files[kDatabase] = "worn";
        FakeEngine engine(files);
        DatabaseMaintenance maintenance(files, engine.function());
        EXPECT_EQ(maintenance.compactFile(kDatabase, c.password, c.source_flag).outcome, CompactOutcome::Compacted);
        EXPECT_EQ(engine.source_text.find("Password") != std::string::npos, c.source_has) << engine.source_text;
        EXPECT_EQ(engine.target_text.find("Password") != std::string::npos, c.target_has) << engine.target_text;
    }
}

TEST(DatabaseMaintenance, TemporaryNamesAreFreshLowerCaseHexInTheTemporaryFolder) {
    FakeFiles files;
    DatabaseMaintenance maintenance(files, nullptr);
    const std::string first = maintenance.temporaryTarget();
    ASSERT_EQ(first.rfind(kTempFolder, 0), 0u);
    const std::string name = first.substr(std::string(kTempFolder).size());
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), name.size() - 4) << name;
    // Taken names are skipped.
    files.files[first] = "";
    for (std::uint32_t n = 0; n < 40; ++n) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", 0x1a2bu + n);
        files.files[std::string(kTempFolder) + hex + ".tmp"] = "";
    }
    const std::string second = maintenance.temporaryTarget();
    EXPECT_FALSE(files.exists(second));
    EXPECT_NE(second, first);
}

TEST(DatabaseMaintenance, AFailureAnywhereLeavesTheDatabaseFileAndNoLeftovers) {
    struct Case {
        const char* what;
        bool engine;
        std::string engine_error;
        bool fail_copy;
        bool fail_rename;
        CompactOutcome outcome;
        std::string temp_folder = kTempFolder;
    };
    const Case cases[] = {
        {"no engine", false, "", false, false, CompactOutcome::NoEngine},
        {"engine error", true, "disk full", false, false, CompactOutcome::EngineFailed},
        {"copy beside fails", true, "", true, false, CompactOutcome::ReplaceFailed},
        {"rename over fails", true, "", false, true, CompactOutcome::ReplaceFailed},
        {"no temporary folder", true, "", false, false, CompactOutcome::EngineFailed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFiles files;
        files.files[kDatabase] = "worn";
        files.temp_folder = c.temp_folder;
        files.fail_copy = c.fail_copy;
        files.fail_rename = c.fail_rename;
        FakeEngine engine(files, c.engine_error);
        DatabaseMaintenance maintenance(files, c.engine ? engine.function() : nullptr);
        const CompactResult result = maintenance.compactFile(kDatabase, "rdx7364", true);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.error.empty(), c.outcome == CompactOutcome::NoEngine);
        EXPECT_EQ(Names(files), std::vector<std::string>{kDatabase});
        EXPECT_EQ(files.files[kDatabase], "worn");
    }
}

TEST(DatabaseMaintenance, QuotesPathsAndPasswordsThatWouldEndTheirValue) {
    const std::string password = "a;Data Source=evil";
    EXPECT_EQ(CompactionConnectionText("C:\\x;y\\db.mdb", &password),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\x;y\\db.mdb\";Jet OLEDB:Database Password=\"a;Data "
              "Source=evil\"");
}

TEST(DatabaseMaintenance, ReplaceKeepsTheReplacement) {
    FakeFiles files;
    files.files[kDatabase] = "old";
    files.files["C:\\run\\orbelsoft1.mdb.bak"] = "backup";
    DatabaseMaintenance maintenance(files, nullptr);
    EXPECT_TRUE(maintenance.replaceFile("C:\\run\\orbelsoft1.mdb.bak", kDatabase));
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{kDatabase, "backup"}, {"C:\\run\\orbelsoft1.mdb.bak", "backup"}}));
}

}  // namespace
}  // namespace dbtool
