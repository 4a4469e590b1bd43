// The decisions of the maintenance window, compaction and replacement over recording
// fakes of the files, the window, the boxes and the rest of the program.
#include "ui/dbtool/database_maintenance.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

namespace dbtool {
namespace {

// The paths the tests expect are this text with an ending added, such as ".replacing", "-journal",
// ".bak" or ".previous", so renaming the database here means changing the written-out paths below
// as well.
constexpr char kDatabase[] = "C:\\run\\orbelsoft1.mdb";
// The closing backslash matters: expected names are built by plain joining, folder then file name.
constexpr char kTempFolder[] = "C:\\Temp\\";

// A disk in memory, mapping each path to its content. The log holds only the calls that change
// files, entered before the call is decided, so failed attempts appear there too. A failed copy or
// rename leaves the map as it was, and tests compare the whole map to prove that no stray file
// remains.
class FakeFiles final : public MaintenanceFiles {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> log;
    // The count stands still in these tests, so two fresh names in a row cannot come from the
    // clock moving on.
    std::uint32_t ticks = 0x1a2b;
    bool fail_copy = false;
    bool fail_rename = false;
    // Lets the copy of one file fail while copies of other files still work, which fail_copy
    // cannot do.
    std::string fail_copy_from;   // copies from this path fail
    // A countdown: -1 sets no limit, 1 lets one rename through and fails the next, 0 fails at
    // once.
    int fail_renames_after = -1;  // renames fail once this many have worked
    // Since removeFile returns nothing, a caller can learn of this failure only by looking for the
    // file afterwards.
    bool keep_removed = false;    // deletions do nothing

    std::string temp_folder = kTempFolder;

    std::string tempFolder() override { return temp_folder; }
    std::uint32_t tickCount() override { return ticks; }
    bool exists(const std::string& path) override { return files.count(path) > 0; }
    // A missing file gives no value, which differs from the 0 of an empty file. The check comes
    // first because files[path] would create the entry it looks for.
    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        if (!exists(path)) return std::nullopt;
        return files[path].size();
    }
    bool copyAndFlush(const std::string& from, const std::string& to) override {
        log.push_back("copy " + from + " -> " + to);
        if (fail_copy || fail_copy_from == from || !exists(from)) return false;
        files[to] = files[from];
        return true;
    }
    // An existing target is overwritten and the source name disappears, as in a move. The failure
    // test comes before the countdown, so only renames that work are counted.
    bool renameOver(const std::string& from, const std::string& to) override {
        log.push_back("rename " + from + " -> " + to);
        if (fail_rename || fail_renames_after == 0 || !exists(from)) return false;
        // Going from 1 to 0 here makes the next rename fail, while -1 is left alone and stays
        // unlimited.
        if (fail_renames_after > 0) --fail_renames_after;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    // Removing a path that is not there is harmless but still logged, which is how a journal that
    // does not exist shows up in the expected log.
    void removeFile(const std::string& path) override {
        log.push_back("remove " + path);
        if (!keep_removed) files.erase(path);
    }
};

// Stands for the engine: remembers the texts, writes "compacted" to the target.
struct FakeEngine {
    // A non-empty error_text makes the compactions fail with that text. The files are held by
    // pointer, so they must outlive the engine.
    explicit FakeEngine(FakeFiles& written_to, std::string error_text = {})
        : error(std::move(error_text)), files(&written_to) {}

    std::string source_text;
    std::string target_text;
    std::string error;
    FakeFiles* files;

    // The returned function keeps a pointer to this object, so the fake must stay alive and in
    // place while the maintenance uses it. It reads error at the time of the call, and an empty
    // error means success.
    CompactEngine function() {
        return [this](const std::string& source, const std::string& target) {
            source_text = source;
            target_text = target;
            const std::string prefix = "Data Source=";
            // The path runs from behind "Data Source=" to the next semicolon: "Data
            // Source=C:\Temp\ab.tmp;Jet..." gives C:\Temp\ab.tmp. Without a later semicolon, as
            // when no password follows, find returns npos and substr simply stops at the end of
            // the text.
            const std::size_t at = target.find(prefix) + prefix.size();
            const std::string path = target.substr(at, target.find(';', at) - at);
            // A failing engine still leaves a half-written target, so the tests can tell whether
            // the caller clears it away.
            files->files[path] = error.empty() ? "compacted" : "half";
            return error;
        };
    }
};

// The map is sorted by path, so the names come out in a fixed order and can be compared with a
// plain list.
std::vector<std::string> Names(const FakeFiles& files) {
    std::vector<std::string> names;
    for (const auto& [name, content] : files.files) names.push_back(name);
    return names;
}

// Follows one successful run step by step. The engine writes to the temporary folder, the result
// is copied next to the database, and only the last rename touches the database itself, so up to
// that point the old content is still in place under its own name.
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
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. It and the next check stop the test on failure, because the cut that follows relies on
    // both ends being as expected.
    ASSERT_EQ(target.rfind(prefix + kTempFolder, 0), 0u) << target;
    ASSERT_EQ(target.substr(target.size() - suffix.size()), suffix);
    // The temporary name is chosen inside compactFile, so the test recovers it from the text given
    // to the engine by cutting off the known start and end.
    const std::string temporary = target.substr(prefix.size(), target.size() - prefix.size() - suffix.size());
    const std::string beside = std::string(kDatabase) + ".replacing";
    // The old file's rollback journal goes before the new file takes its name.
    EXPECT_EQ(files.log, (std::vector<std::string>{"copy " + temporary + " -> " + beside,
                                                   "remove " + std::string(kDatabase) + "-journal",
                                                   "rename " + beside + " -> " + kDatabase, "remove " + temporary}));
    // Comparing the whole map also shows that neither the temporary file nor the ".replacing" copy
    // is left over.
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{kDatabase, "compacted"}}));
}

// The source text carries a password clause when the flag is set, even for an empty password,
// while the target text carries one when the password is not empty. So "pw" with the flag off
// opens a database without a password and writes one that has it, and an empty password with the
// flag on does not reach the target.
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
    // Choosing a name needs neither an engine nor the window parts, so both are left out.
    DatabaseMaintenance maintenance(files, nullptr);
    const std::string first = maintenance.temporaryTarget();
    ASSERT_EQ(first.rfind(kTempFolder, 0), 0u);
    const std::string name = first.substr(std::string(kTempFolder).size());
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    // The first character that is not a lower-case hex digit must be the dot of the ending. For
    // "1a2b.tmp" that is position 4, which is the length 8 less 4; an upper-case letter would be
    // found earlier and fail the check.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), name.size() - 4) << name;
    // Taken names are skipped.
    files.files[first] = "";
    // Occupies the 40 names from 1a2b to 1a52, counting up from the fake tick count, so a search
    // that starts at that count has to go past them all.
    for (std::uint32_t n = 0; n < 40; ++n) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", 0x1a2bu + n);
        files.files[std::string(kTempFolder) + hex + ".tmp"] = "";
    }
    const std::string second = maintenance.temporaryTarget();
    EXPECT_FALSE(files.exists(second));
    EXPECT_NE(second, first);
}

// Breaks a different step in each case and expects the same end: the database untouched and alone
// on the disk. The failures after the engine has run also prove the clean-up, since by then a
// temporary file exists, and with a failing rename the copy beside the database does too.
TEST(DatabaseMaintenance, AFailureAnywhereLeavesTheDatabaseFileAndNoLeftovers) {
    struct Case {
        const char* what;
        bool engine;
        std::string engine_error;
        bool fail_copy;
        bool fail_rename;
        CompactOutcome outcome;
        // The default lets the first four cases leave the folder out; the last one empties it and
        // is reported as EngineFailed although an engine is present.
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
        // Checks both directions at once: a missing engine comes without an error text, and every
        // other failure in the table must bring one.
        EXPECT_EQ(result.error.empty(), c.outcome == CompactOutcome::NoEngine);
        // The names are compared before the content is read, because files[kDatabase] would create
        // a missing entry. The content check is needed as well, since the names alone would not
        // show a database overwritten with "half".
        EXPECT_EQ(Names(files), std::vector<std::string>{kDatabase});
        EXPECT_EQ(files.files[kDatabase], "worn");
    }
}

// A semicolon ends a value in a connection text. Left unquoted, this password would stop after "a"
// and its remainder would be read as a second Data Source, so values that contain a semicolon are
// put in double quotes; the plain path and password of the first test stay bare.
TEST(DatabaseMaintenance, QuotesPathsAndPasswordsThatWouldEndTheirValue) {
    const std::string password = "a;Data Source=evil";
    EXPECT_EQ(CompactionConnectionText("C:\\x;y\\db.mdb", &password),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"C:\\x;y\\db.mdb\";Jet OLEDB:Database Password=\"a;Data "
              "Source=evil\"");
}

// The replacement is the first argument and the file to be replaced the second. The replacement
// must survive, because a restore uses this on the backup, which has to be there for the next
// restore.
TEST(DatabaseMaintenance, ReplaceKeepsTheReplacement) {
    FakeFiles files;
    files.files[kDatabase] = "old";
    files.files["C:\\run\\orbelsoft1.mdb.bak"] = "backup";
    DatabaseMaintenance maintenance(files, nullptr);
    EXPECT_TRUE(maintenance.replaceFile("C:\\run\\orbelsoft1.mdb.bak", kDatabase));
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{kDatabase, "backup"}, {"C:\\run\\orbelsoft1.mdb.bak", "backup"}}));
}

// ---- The window's handlers ----

constexpr char kBackup[] = "C:\\run\\orbelsoft1.mdb.bak";
// Where a restore puts the current database while it tries the backup. It is gone again in each
// ending tested below except the one where putting it back fails.
constexpr char kKept[] = "C:\\run\\orbelsoft1.mdb.previous";
// The fake store opens with this password alone, so a handler that passes a different one shows up
// as "open failed".
constexpr char kPassword[] = "rdx7364";
// What the fake store refuses to open.
constexpr char kNotADatabase[] = "not a database";

// A line that was not set is absent from the map, so comparing the whole map shows which lines a
// handler wrote. The counter also sees a line written again with the same text, which the map
// would hide.
class FakeView final : public MaintenanceView {
public:
    std::map<InfoLine, std::string> lines;
    int line_writes = 0;
    bool checked = false;

    void setLine(InfoLine line, std::string_view text) override {
        lines[line] = text;
        ++line_writes;
    }
    bool autoBackupChecked() override { return checked; }
    void setAutoBackupChecked(bool now) override { checked = now; }
};

// Settings in one flat map. A stored empty text wins over the default, which matters because
// deleting a backup stores an empty backup time instead of dropping the key.
class FakeSettings final : public app::AppSettings {
public:
    std::map<std::string, std::string> values;  // "section/key"

    std::string readText(std::string_view section, std::string_view key,
                         std::optional<std::string_view> default_text) override {
        const auto found = values.find(name(section, key));
        return found != values.end() ? found->second : std::string(default_text.value_or(""));
    }
    bool writeText(std::string_view section, std::string_view key, std::string_view value) override {
        values[name(section, key)] = value;
        return true;
    }
    // Short access to the "mdb" section. Reading a missing key through it creates that key with an
    // empty text, so a test that must tell missing from empty needs has() instead.
    std::string& operator[](std::string_view key) { return values[name("mdb", key)]; }
    bool has(std::string_view key) const { return values.count(name("mdb", key)) > 0; }

private:
    static std::string name(std::string_view section, std::string_view key) {
        return std::string(section) + "/" + std::string(key);
    }
};

// Boxes, store, list and exit write one shared log, so their order shows.
class FakeProgram final : public MaintenanceDialogs, public MaintenanceHost {
public:
    // Keeps a reference to the files, because openStore judges by what is on the fake disk at that
    // moment.
    explicit FakeProgram(FakeFiles& files) : files_(files) {}

    std::vector<std::string> events;
    std::deque<bool> answers;  // Yes or No, in order; a question without one fails the test
    base::LocalDateTime moment{2010, 12, 30, 9, 5, 0};

    // An entry is the kind of box, its title and its text, joined by single spaces; the expected
    // lists below depend on that form.
    void showError(std::string_view text, std::string_view title) override {
        events.push_back("error " + std::string(title) + " " + std::string(text));
    }
    void showInformation(std::string_view text, std::string_view title) override {
        events.push_back("information " + std::string(title) + " " + std::string(text));
    }
    bool askYesNo(std::string_view text, std::string_view title) override {
        events.push_back("question " + std::string(title) + " " + std::string(text));
        // ADD_FAILURE marks the test as failed but does not leave the function, so No is returned
        // and the handler can finish. Taking the front of an empty queue would be undefined.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question";
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    void closeStore() override { events.push_back("close"); }
    // Opening succeeds if the file exists, does not hold the marker content and the password
    // matches. The status text of a refusal reaches the user in the box after a failed reopening,
    // so the test of that box expects these words.
    base::Status openStore(const std::string& path, std::string_view password) override {
        // Existence is tested first: files_.files[path] would otherwise add an empty file and
        // upset the comparisons of the whole disk.
        const bool opens = files_.exists(path) && files_.files[path] != kNotADatabase && password == kPassword;
        events.push_back(opens ? "open" : "open failed");
        return opens ? base::Status::Ok() : base::Status::Corrupt("not a database");
    }
    void reloadCardList() override { events.push_back("reload"); }
    void repaintWindows() override { events.push_back("repaint"); }
    void exitProgram(int exit_code) override { events.push_back("exit " + std::to_string(exit_code)); }
    // Asking for the time is logged too, so a test can tell whether it was taken before or after a
    // box or the closing of the store.
    base::LocalDateTime now() override {
        events.push_back("now");
        return moment;
    }

private:
    FakeFiles& files_;
};

// The window's handlers over the fakes, with a database and, on request, a backup.
class MaintenanceWindow : public ::testing::Test {
protected:
    MaintenanceWindow() { files.files[kDatabase] = "cards"; }

    // Built at the first call and kept, so several handlers in one test work on the same state.
    // The program is passed twice, as the boxes and as the host, which brings both kinds of calls
    // into one log.
    DatabaseMaintenance& handlers() {
        if (!maintenance_) {
            maintenance_.emplace(files, engine.function(),
                                 MaintenanceWindowParts{view, program, program, settings, {kDatabase, kBackup, kPassword}});
        }
        return *maintenance_;
    }
    std::string line(InfoLine which) { return view.lines[which]; }
    using Files = std::map<std::string, std::string>;

    // The order of these members counts: the engine and the program refer to the files, and the
    // maintenance refers to all of them, so it is declared last and destroyed first.
    FakeFiles files;
    FakeEngine engine{files};
    FakeView view;
    FakeSettings settings;
    FakeProgram program{files};

private:
    std::optional<DatabaseMaintenance> maintenance_;
};

TEST_F(MaintenanceWindow, RefreshShowsTheSizeTheBackupAndTheAutoBackupSetting) {
    struct Case {
        std::optional<std::size_t> database_bytes;
        bool backup;
        std::optional<std::string> backup_time;
        std::optional<std::string> auto_backup;
        std::string size_line;
        std::string backup_line;
        std::string time_line;
        bool checked;
    };
    // Sizes are bytes divided by 1024 and shown without rounding: 143360 gives 140, 1500 gives
    // 1.46484375 and a single byte 0.0009765625. A missing database counts as -1 byte, hence the
    // negative line. Of the stored settings only the exact text "true" ticks the box; "True" and
    // "1" do not.
    const Case cases[] = {
        {143360, false, std::nullopt, std::nullopt, "数据库大小：140 KB", "数据库备份：未备份", "最后备份于：", false},
        {1048576, true, "2010年12月30日9时5分", "true", "数据库大小：1024 KB", "数据库备份：已备份",
         "最后备份于：2010年12月30日9时5分", true},
        {1500, true, "", "True", "数据库大小：1.46484375 KB", "数据库备份：已备份", "最后备份于：", false},
        {1, false, std::nullopt, "1", "数据库大小：0.0009765625 KB", "数据库备份：未备份", "最后备份于：", false},
        {std::nullopt, false, std::nullopt, "false", "数据库大小：-0.0009765625 KB", "数据库备份：未备份",
         "最后备份于：", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size_line);
        FakeFiles files;
        if (c.database_bytes) files.files[kDatabase] = std::string(*c.database_bytes, 'x');
        if (c.backup) files.files[kBackup] = "backup";
        FakeSettings settings;
        if (c.backup_time) settings["baktime"] = *c.backup_time;
        if (c.auto_backup) settings["bakauto"] = *c.auto_backup;
        FakeView view;
        // Starts with the opposite of the expected state, so the check passes only if the refresh
        // really sets the box.
        view.checked = !c.checked;
        FakeProgram program(files);
        DatabaseMaintenance maintenance(files, nullptr,
                                        {view, program, program, settings, {kDatabase, kBackup, kPassword}});
        maintenance.refreshInfo();
        EXPECT_EQ(view.lines, (std::map<InfoLine, std::string>{{InfoLine::DatabaseSize, c.size_line},
                                                               {InfoLine::BackupPresent, c.backup_line},
                                                               {InfoLine::LastBackup, c.time_line}}));
        EXPECT_EQ(view.checked, c.checked);
        // Refreshing must stay silent: no box, no closing or opening of the store and no look at
        // the clock.
        EXPECT_TRUE(program.events.empty());
    }
}

TEST_F(MaintenanceWindow, TheCheckBoxIsWrittenAtEveryClick) {
    view.checked = true;
    handlers().setAutoBackup();
    EXPECT_EQ(settings["bakauto"], "true");
    view.checked = false;
    handlers().setAutoBackup();
    EXPECT_EQ(settings["bakauto"], "false");
}

TEST_F(MaintenanceWindow, BackupCopiesTheDatabaseThenRecordsTheMomentTheBoxClosed) {
    handlers().backup();
    // No answer is prepared here, so a question would fail the test: without an earlier backup
    // there is nothing to ask about. The time is read after the box, however long the user leaves
    // it open.
    EXPECT_EQ(program.events, (std::vector<std::string>{"information 提示 数据库备份完毕！", "now"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, "cards"}}));
    EXPECT_EQ(settings["baktime"], "2010年12月30日9时5分");
    EXPECT_EQ(line(InfoLine::BackupPresent), "数据库备份：已备份");
    EXPECT_EQ(line(InfoLine::LastBackup), "最后备份于：2010年12月30日9时5分");

    // The second time asks first; No changes nothing and refreshes nothing.
    files.files[kDatabase] = "more cards";
    program.events.clear();
    // The lines already show the right texts, so only the number of writes can prove that nothing
    // was refreshed.
    const int writes = view.line_writes;
    program.answers = {false};
    handlers().backup();
    EXPECT_EQ(program.events, (std::vector<std::string>{"question 提示 备份文件已存在，是否覆盖之前的备份？"}));
    EXPECT_EQ(files.files[kBackup], "cards");
    EXPECT_EQ(view.line_writes, writes);

    program.events.clear();
    program.answers = {true};
    // Exactly at midnight the text consists of the date alone, with no hours or minutes.
    program.moment = {2011, 1, 2, 0, 0, 0};
    handlers().backup();
    EXPECT_EQ(files.files[kBackup], "more cards");
    EXPECT_EQ(settings["baktime"], "2011年1月2日");
}

// The old time has to stay with the old backup, since the restore question quotes it. The lines
// are refreshed even after a failure, which is why the last backup line is filled here.
TEST_F(MaintenanceWindow, ABackupThatCannotBeMadeSaysSoAndKeepsTheOldBackupAndTime) {
    files.files[kBackup] = "old backup";
    settings["baktime"] = "2010年1月1日";
    files.fail_copy = true;
    program.answers = {true};
    handlers().backup();
    EXPECT_EQ(program.events, (std::vector<std::string>{"question 提示 备份文件已存在，是否覆盖之前的备份？",
                                                        "error 提示 数据库备份失败！"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, "old backup"}}));
    EXPECT_EQ(settings["baktime"], "2010年1月1日");
    EXPECT_EQ(line(InfoLine::LastBackup), "最后备份于：2010年1月1日");

    // A missing database is noticed before the question about overwriting: a backup exists and no
    // answer is prepared, yet just the error appears.
    files.files.erase(kDatabase);
    program.events.clear();
    handlers().backup();
    EXPECT_EQ(program.events, (std::vector<std::string>{"error 提示 数据库文件不存在，无法备份！"}));
    EXPECT_EQ(line(InfoLine::BackupPresent), "数据库备份：已备份");
}

TEST_F(MaintenanceWindow, DeletingEmptiesTheBackupTimeWhateverTheAnswer) {
    struct Case {
        bool backup;
        std::optional<bool> answer;
        bool keep_removed;
        std::vector<std::string> events;
        bool backup_after;
    };
    // In the last case the deletion silently does nothing, and the handler has to notice that the
    // file is still there and report it. Where no backup exists no question is asked, so that case
    // carries no answer.
    const Case cases[] = {
        {true, true, false, {"question 信息： 是否要删除备份文件？", "information 提示 数据库备份已经清除！"}, false},
        {true, false, false, {"question 信息： 是否要删除备份文件？"}, true},
        {false, std::nullopt, false, {"error 提示 数据库备份文件不存在！"}, false},
        {true, true, true, {"question 信息： 是否要删除备份文件？", "error 提示 数据库备份文件无法删除！"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events.back());
        FakeFiles files;
        files.files[kDatabase] = "cards";
        if (c.backup) files.files[kBackup] = "backup";
        files.keep_removed = c.keep_removed;
        FakeSettings settings;
        settings["baktime"] = "2010年12月30日9时5分";
        FakeView view;
        FakeProgram program(files);
        if (c.answer) program.answers = {*c.answer};
        DatabaseMaintenance maintenance(files, nullptr,
                                        {view, program, program, settings, {kDatabase, kBackup, kPassword}});
        maintenance.deleteBackup();
        EXPECT_EQ(program.events, c.events);
        EXPECT_EQ(files.exists(kBackup), c.backup_after);
        // The time is emptied even when the user says No and the backup stays, so a later restore
        // question has nothing to quote.
        EXPECT_EQ(settings["baktime"], "");
        EXPECT_EQ(view.lines[InfoLine::LastBackup], "最后备份于：");
        EXPECT_EQ(view.lines[InfoLine::BackupPresent], c.backup_after ? "数据库备份：已备份" : "数据库备份：未备份");
    }
}

TEST_F(MaintenanceWindow, RestoreReplacesTheClosedDatabaseReopensItAndReloadsTheList) {
    files.files[kBackup] = "old cards";
    settings["baktime"] = "2010年12月30日9时5分";
    program.answers = {true};
    handlers().restore();
    // The store is closed before its file is replaced and opened again before the list is
    // reloaded, since the cards are read from it. The success box waits until the new file has
    // really opened.
    EXPECT_EQ(program.events, (std::vector<std::string>{
                                  "question 提示 将数据库文件还原到-[2010年12月30日9时5分]-备份时的状态，是否继续？",
                                  "close", "repaint", "open", "information 提示 数据库还原完毕！", "reload"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "old cards"}, {kBackup, "old cards"}}));
    // A restore leaves the window's information lines alone.
    EXPECT_EQ(view.line_writes, 0);

    // Declined, the question has nothing between its brackets after a deletion.
    settings["baktime"] = "";
    files.files[kDatabase] = "cards";
    program.events.clear();
    program.answers = {false};
    handlers().restore();
    EXPECT_EQ(program.events,
              (std::vector<std::string>{"question 提示 将数据库文件还原到-[]-备份时的状态，是否继续？"}));
    EXPECT_EQ(files.files[kDatabase], "cards");

    // Without a backup the handler stops before the question and before closing the store.
    files.files.erase(kBackup);
    program.events.clear();
    handlers().restore();
    EXPECT_EQ(program.events, (std::vector<std::string>{"error 提示 数据库备份文件不存在，无法还原！"}));
}

// The first case fails while the current database is being set aside, the second while the backup
// takes its place. Both must end with the store open again on the old file. There is no repaint
// and no reload, as the cards on show are still the right ones.
TEST_F(MaintenanceWindow, ARestoreThatFailsChangesNothingAndSaysSo) {
    struct Case {
        const char* what;
        bool fail_keeping;
        bool fail_replacing;
    };
    for (const Case& c : {Case{"the current database cannot be kept", true, false},
                          Case{"the database cannot be replaced", false, true}}) {
        SCOPED_TRACE(c.what);
        FakeFiles files;
        files.files[kDatabase] = "cards";
        files.files[kBackup] = "old cards";
        // Only copies made from the database fail, so the copy from the backup cannot be what
        // stops this restore.
        if (c.fail_keeping) files.fail_copy_from = kDatabase;
        files.fail_rename = c.fail_replacing;
        FakeSettings settings;
        FakeView view;
        FakeProgram program(files);
        program.answers = {true};
        DatabaseMaintenance maintenance(files, nullptr,
                                        {view, program, program, settings, {kDatabase, kBackup, kPassword}});
        maintenance.restore();
        EXPECT_EQ(program.events,
                  (std::vector<std::string>{"question 提示 将数据库文件还原到-[]-备份时的状态，是否继续？", "close",
                                            "open", "error 提示 数据库还原失败，数据库没有任何改动！"}));
        EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, "old cards"}}));
    }
}

// A backup can be copied without trouble and still not open. The handler finds out when it reopens
// the store, then puts the kept copy back, opens that and reloads the list.
TEST_F(MaintenanceWindow, ABackupThatWillNotOpenGivesTheCardsBack) {
    files.files[kBackup] = kNotADatabase;
    program.answers = {true};
    handlers().restore();
    EXPECT_EQ(program.events,
              (std::vector<std::string>{"question 提示 将数据库文件还原到-[]-备份时的状态，是否继续？", "close",
                                        "repaint", "open failed", "open",
                                        "error 提示 备份文件无法打开，已恢复还原前的数据库！", "reload"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, kNotADatabase}}));

    // When even putting the cards back fails, their copy stays and the user learns its name.
    files.fail_renames_after = 1;
    program.events.clear();
    program.answers = {true};
    // The first rename brings in the backup and takes the countdown from 1 to 0, so the one that
    // would bring the cards back fails. No database is left that opens under the usual name, so
    // the program ends instead of going on with a closed store.
    handlers().restore();
    EXPECT_EQ(program.events,
              (std::vector<std::string>{"question 提示 将数据库文件还原到-[]-备份时的状态，是否继续？", "close",
                                        "repaint", "open failed",
                                        "error 提示 备份文件无法打开，还原前的数据库已另存为 orbelsoft1.mdb.previous ！",
                                        "exit 0"}));
    // The kept copy is now the one place where the cards still exist, so it must not be cleaned up
    // as it is after the other endings.
    EXPECT_EQ(files.files, (Files{{kDatabase, kNotADatabase}, {kBackup, kNotADatabase}, {kKept, "cards"}}));
}

TEST_F(MaintenanceWindow, CompactAsksWithTheSizeCompactsAndShowsTheNewSize) {
    files.files[kDatabase] = std::string(143360, 'x');
    program.answers = {true};
    handlers().compact();
    EXPECT_EQ(program.events,
              (std::vector<std::string>{
                  "question 提示 数据库使用一段时间后，不管增加还是删除其容量都很大！\r\n可以使用此功能压缩修复数据库！"
                  "\r\n\r\n当前数据库容量：140 KB\r\n\r\n是否压缩修复数据库？",
                  "close", "information 提示 数据库修复完毕！", "open"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "compacted"}}));
    // The fake engine's "compacted" is 9 bytes long, and 9 / 1024 is 0.0087890625. With the
    // automatic backup off, no other line is written.
    EXPECT_EQ(view.lines, (std::map<InfoLine, std::string>{{InfoLine::CompactedSize, "压缩后大小：0.0087890625 KB"}}));

    program.events.clear();
    program.answers = {false};
    handlers().compact();
    // After No the question is the whole log, so the store was not even closed.
    EXPECT_EQ(program.events.size(), 1u);
}

TEST_F(MaintenanceWindow, CompactWithAutoBackupOverwritesTheBackupWithoutAsking) {
    files.files[kBackup] = "old backup";
    view.checked = true;
    settings["bakauto"] = "false";  // the box decides
    program.answers = {true};
    handlers().compact();
    // The size is checked first because begin() + 1 below needs at least one entry. The skipped
    // entry is the question, whose text the test before this one compares.
    ASSERT_EQ(program.events.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(program.events.begin() + 1, program.events.end()),
              (std::vector<std::string>{"now", "close", "information 提示 数据库修复完毕！", "open"}));
    // The backup holds the content from before the compaction, so it was copied before the result
    // took the database's place.
    EXPECT_EQ(files.files, (Files{{kDatabase, "compacted"}, {kBackup, "cards"}}));
    EXPECT_EQ(settings["baktime"], "2010年12月30日9时5分");
    EXPECT_EQ(line(InfoLine::LastBackup), "最后备份于：2010年12月30日9时5分");
    EXPECT_EQ(line(InfoLine::BackupPresent), "数据库备份：已备份");
}

TEST_F(MaintenanceWindow, ACompactionThatDidNotHappenSaysSoAndReopensTheUnchangedDatabase) {
    struct Case {
        bool engine;
        std::string engine_error;
        bool fail_rename;
        std::string box;
    };
    // Each reason for failure has its own box, and the engine's own words follow after an empty
    // line. In all three the store is opened again afterwards.
    const Case cases[] = {
        {false, "", false, "error 提示 找不到数据库压缩组件，数据库没有压缩，也没有任何改动！"},
        {true, "disk full", false, "error 提示 数据库压缩失败，数据库没有任何改动！\r\n\r\ndisk full"},
        {true, "", true, "error 提示 压缩后的数据库无法替换原文件，数据库没有任何改动！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        FakeFiles files;
        files.files[kDatabase] = std::string(2048, 'x');
        files.fail_rename = c.fail_rename;
        FakeEngine engine(files, c.engine_error);
        FakeSettings settings;
        FakeView view;
        FakeProgram program(files);
        program.answers = {true};
        DatabaseMaintenance maintenance(files, c.engine ? engine.function() : nullptr,
                                        {view, program, program, settings, {kDatabase, kBackup, kPassword}});
        maintenance.compact();
        ASSERT_EQ(program.events.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(program.events.begin() + 1, program.events.end()),
                  (std::vector<std::string>{"close", c.box, "open"}));
        EXPECT_EQ(files.files, (Files{{kDatabase, std::string(2048, 'x')}}));
        // The line is written after a failure as well and then shows the unchanged file: 2048 /
        // 1024 is 2.
        EXPECT_EQ(view.lines[InfoLine::CompactedSize], "压缩后大小：2 KB");
    }
}

TEST_F(MaintenanceWindow, ADatabaseThatWillNotReopenAfterCompactionEndsTheProgram) {
    engine.error = "";
    files.files[kDatabase] = "cards";
    // The engine's result is not a database the store can open.
    auto broken = [this](const std::string& source, const std::string& target) {
        const std::string error = engine.function()(source, target);
        // There is no backup in this test, so the one file besides the database is the temporary
        // target the engine has just written. Spoiling it makes the replacement succeed and the
        // reopening fail.
        for (auto& [name, content] : files.files)
            if (name != kDatabase) content = kNotADatabase;
        return error;
    };
    // Built by hand because handlers() would pass the plain fake engine instead of the spoiling
    // one.
    DatabaseMaintenance maintenance(files, broken, {view, program, program, settings, {kDatabase, kBackup, kPassword}});
    program.answers = {true};
    maintenance.compact();
    EXPECT_EQ(std::vector<std::string>(program.events.begin() + 1, program.events.end()),
              (std::vector<std::string>{"close", "information 提示 数据库修复完毕！", "open failed",
                                        "error 提示 数据库打开失败！\r\nnot a database", "exit 0"}));
    // The program is on its way out, so the new size is no longer shown.
    EXPECT_TRUE(view.lines.empty());
}

}  // namespace
}  // namespace dbtool
