// The decisions of the maintenance window over recording fakes of the window, the
// boxes, the settings and the rest of the program, and the store's maintenance of
// fake files: what the user is asked and told, in what order, and what is left.
#include "ui/dbtool/maintenance_handlers.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

#include "store/testing/fake_maintenance.h"

namespace dbtool {
namespace {

using FakeFiles = store::testing::FakeMaintenanceFiles;
using store::testing::FakeEngine;
using store::testing::kNotADatabase;

constexpr char kDatabase[] = "C:\\run\\orbelsoft1.mdb";
constexpr char kBackup[] = "C:\\run\\orbelsoft1.mdb.bak";
// Holds the cards from before a restore; it remains only when they could not be put back.
constexpr char kKept[] = "C:\\run\\orbelsoft1.mdb.previous";
constexpr char kPassword[] = "rdx7364";

// Keeps the last text of each line; a line never written has no entry, so comparing the whole map
// also proves which lines were left alone.
class FakeView final : public MaintenanceView {
public:
    std::map<InfoLine, std::string> lines;
    // Counts every write, even of an unchanged text, which the map alone would not reveal.
    int line_writes = 0;
    // Stands for the user's click when a test sets it, and for the handlers' choice after
    // refreshInfo().
    bool checked = false;

    void setLine(InfoLine line, std::string_view text) override {
        lines[line] = text;
        ++line_writes;
    }
    bool autoBackupChecked() override { return checked; }
    void setAutoBackupChecked(bool now) override { checked = now; }
};

class FakeSettings final : public app::AppSettings {
public:
    std::map<std::string, std::string> values;  // "section/key"

    // A stored empty text wins over the default, so a key emptied by deleteBackup() differs from
    // one never written.
    std::string readText(std::string_view section, std::string_view key,
                         std::optional<std::string_view> default_text) override {
        const auto found = values.find(name(section, key));
        return found != values.end() ? found->second : std::string(default_text.value_or(""));
    }
    bool writeText(std::string_view section, std::string_view key, std::string_view value) override {
        values[name(section, key)] = value;
        return true;
    }
    // Shorthand for keys of the "mdb" section, the one the handlers use. Reading a missing key
    // inserts it with an empty text, as std::map does.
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
    std::vector<std::string> events;
    std::deque<bool> answers;  // Yes or No, in order; a question without one fails the test
    // Shown as "2010年12月30日9时5分": hours and minutes get no leading zero.
    base::LocalDateTime moment{2010, 12, 30, 9, 5, 0};

    void showError(std::string_view text, std::string_view title) override {
        events.push_back("error " + std::string(title) + " " + std::string(text));
    }
    void showInformation(std::string_view text, std::string_view title) override {
        events.push_back("information " + std::string(title) + " " + std::string(text));
    }
    bool askYesNo(std::string_view text, std::string_view title) override {
        events.push_back("question " + std::string(title) + " " + std::string(text));
        // Reports the failure and answers No, so the handler stops instead of going on with an
        // operation the test did not plan.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question";
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    void reloadCardList() override { events.push_back("reload"); }
    void repaintWindows() override { events.push_back("repaint"); }
    // Returns instead of ending the process, so the tests also see whether a handler does anything
    // after the exit.
    void exitProgram(int exit_code) override { events.push_back("exit " + std::to_string(exit_code)); }
    base::LocalDateTime now() override {
        // Logged so that a test can tell whether the clock was read before or after a box closed.
        events.push_back("now");
        return moment;
    }
};

// The window's handlers over the store's maintenance of the fake files; the store
// writes to the program's log.
struct HandlersOver {
    // The program's log goes to the store as well, which puts "close" and "open" in sequence with
    // the boxes; `program` is passed twice, as the dialogs and as the host.
    HandlersOver(FakeFiles& files, store::CompactEngine engine, FakeView& view, FakeProgram& program,
                 FakeSettings& settings)
        : store(files, program.events, kPassword),
          maintenance(files, std::move(engine), store, {kDatabase, kBackup, kPassword}),
          handlers({maintenance, view, program, program, settings}) {}

    // Members are built in this order, and each later one needs the one before: the maintenance
    // takes the store, the handlers take the maintenance.
    store::testing::FakeStore store;
    store::DatabaseMaintenance maintenance;
    MaintenanceHandlers handlers;
};

// The window's handlers over the fakes, with a database and, on request, a backup.
class MaintenanceWindow : public ::testing::Test {
protected:
    MaintenanceWindow() { files.files[kDatabase] = "cards"; }

    // Built at the first call and then reused, so one test can run several operations in a row
    // over the same files and settings. Changes a test makes to the fakes between calls still take
    // effect.
    MaintenanceHandlers& handlers() {
        if (!handlers_) handlers_.emplace(files, engine.function(), view, program, settings);
        return handlers_->handlers;
    }
    // Adds an empty entry for a line that was never written, so tests that compare the whole map
    // read view.lines directly.
    std::string line(InfoLine which) { return view.lines[which]; }
    using Files = std::map<std::string, std::string>;

    // Declared before the engine, which is built over these files.
    FakeFiles files;
    FakeEngine engine{files};
    FakeView view;
    FakeSettings settings;
    FakeProgram program;

private:
    std::optional<HandlersOver> handlers_;
};

// Covers whole and fractional sizes, a missing database, and settings that look like "true"
// without being it.
TEST_F(MaintenanceWindow, RefreshShowsTheSizeTheBackupAndTheAutoBackupSetting) {
    struct Case {
        // No value means that the database file does not exist.
        std::optional<std::size_t> database_bytes;
        bool backup;
        // No value leaves the key out of the settings, while "" stores an empty text; both must
        // give the bare line.
        std::optional<std::string> backup_time;
        std::optional<std::string> auto_backup;
        std::string size_line;
        std::string backup_line;
        std::string time_line;
        bool checked;
    };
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
        // These locals hide the fixture's members of the same names, so each case starts from
        // fresh fakes.
        FakeFiles files;
        if (c.database_bytes) files.files[kDatabase] = std::string(*c.database_bytes, 'x');
        if (c.backup) files.files[kBackup] = "backup";
        FakeSettings settings;
        if (c.backup_time) settings["baktime"] = *c.backup_time;
        if (c.auto_backup) settings["bakauto"] = *c.auto_backup;
        FakeView view;
        // Starts from the opposite state, so a refresh that never touched the box would fail.
        view.checked = !c.checked;
        FakeProgram program;
        // No engine is needed, as nothing here compacts.
        HandlersOver window(files, nullptr, view, program, settings);
        window.handlers.refreshInfo();
        // The full comparison also shows that a refresh writes no CompactedSize line.
        EXPECT_EQ(view.lines, (std::map<InfoLine, std::string>{{InfoLine::DatabaseSize, c.size_line},
                                                               {InfoLine::BackupPresent, c.backup_line},
                                                               {InfoLine::LastBackup, c.time_line}}));
        EXPECT_EQ(view.checked, c.checked);
        // Refreshing shows no box, does not open or close the store and does not read the clock.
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
    // "now" after the box is the point: the recorded time is that of its closing, not of the copy.
    EXPECT_EQ(program.events, (std::vector<std::string>{"information 提示 数据库备份完毕！", "now"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, "cards"}}));
    EXPECT_EQ(settings["baktime"], "2010年12月30日9时5分");
    EXPECT_EQ(line(InfoLine::BackupPresent), "数据库备份：已备份");
    EXPECT_EQ(line(InfoLine::LastBackup), "最后备份于：2010年12月30日9时5分");

    // The second time asks first; No changes nothing and refreshes nothing.
    files.files[kDatabase] = "more cards";
    program.events.clear();
    // The count is compared after the No, since an identical text written again would not show in
    // the map.
    const int writes = view.line_writes;
    program.answers = {false};
    handlers().backup();
    EXPECT_EQ(program.events, (std::vector<std::string>{"question 提示 备份文件已存在，是否覆盖之前的备份？"}));
    EXPECT_EQ(files.files[kBackup], "cards");
    EXPECT_EQ(view.line_writes, writes);

    program.events.clear();
    program.answers = {true};
    // Midnight: the text then consists of the date alone.
    program.moment = {2011, 1, 2, 0, 0, 0};
    handlers().backup();
    EXPECT_EQ(files.files[kBackup], "more cards");
    EXPECT_EQ(settings["baktime"], "2011年1月2日");
}

TEST_F(MaintenanceWindow, ABackupThatCannotBeMadeSaysSoAndKeepsTheOldBackupAndTime) {
    files.files[kBackup] = "old backup";
    settings["baktime"] = "2010年1月1日";
    // Makes the copy fail after the user has agreed to overwrite, the moment when the old backup
    // could be lost.
    files.fail_copy = true;
    program.answers = {true};
    handlers().backup();
    EXPECT_EQ(program.events, (std::vector<std::string>{"question 提示 备份文件已存在，是否覆盖之前的备份？",
                                                        "error 提示 数据库备份失败！"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, "old backup"}}));
    EXPECT_EQ(settings["baktime"], "2010年1月1日");
    EXPECT_EQ(line(InfoLine::LastBackup), "最后备份于：2010年1月1日");

    // A backup still exists and no answer is queued, so this also proves that the missing database
    // is noticed before the overwrite question.
    files.files.erase(kDatabase);
    program.events.clear();
    handlers().backup();
    EXPECT_EQ(program.events, (std::vector<std::string>{"error 提示 数据库文件不存在，无法备份！"}));
    // The lines are refreshed on this path too, and the backup is reported although the database
    // is gone.
    EXPECT_EQ(line(InfoLine::BackupPresent), "数据库备份：已备份");
}

TEST_F(MaintenanceWindow, DeletingEmptiesTheBackupTimeWhateverTheAnswer) {
    struct Case {
        bool backup;
        // No value where no question may come; one that came all the same would fail the test in
        // askYesNo.
        std::optional<bool> answer;
        // The fake files then keep the backup despite its removal, which makes the deletion fail.
        bool keep_removed;
        std::vector<std::string> events;
        bool backup_after;
    };
    const Case cases[] = {
        {true, true, false, {"question 信息： 是否要删除备份文件？", "information 提示 数据库备份已经清除！"}, false},
        {true, false, false, {"question 信息： 是否要删除备份文件？"}, true},
        {false, std::nullopt, false, {"error 提示 数据库备份文件不存在！"}, false},
        {true, true, true, {"question 信息： 是否要删除备份文件？", "error 提示 数据库备份文件无法删除！"}, true},
    };
    for (const Case& c : cases) {
        // The last event differs in each case and so names it.
        SCOPED_TRACE(c.events.back());
        FakeFiles files;
        files.files[kDatabase] = "cards";
        if (c.backup) files.files[kBackup] = "backup";
        files.keep_removed = c.keep_removed;
        FakeSettings settings;
        settings["baktime"] = "2010年12月30日9时5分";
        FakeView view;
        FakeProgram program;
        if (c.answer) program.answers = {*c.answer};
        HandlersOver window(files, nullptr, view, program, settings);
        window.handlers.deleteBackup();
        EXPECT_EQ(program.events, c.events);
        EXPECT_EQ(files.exists(kBackup), c.backup_after);
        // The time was set above, so an empty text here proves that the handler cleared it, even
        // where the backup remains.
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
    // The order matters: windows are repainted before the store closes, and the list is reloaded
    // only once the database is open and the box is closed.
    EXPECT_EQ(program.events, (std::vector<std::string>{
                                  "question 提示 将数据库文件还原到-[2010年12月30日9时5分]-备份时的状态，是否继续？",
                                  "repaint", "close", "open", "information 提示 数据库还原完毕！", "reload"}));
    // The backup survives its own restore, and no kept copy of the former database is left behind.
    EXPECT_EQ(files.files, (Files{{kDatabase, "old cards"}, {kBackup, "old cards"}}));
    // A restore leaves the window's lines alone, as backup file and backup time stay the same.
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

    // Without a backup the error comes alone, with no question and no closing of the store.
    files.files.erase(kBackup);
    program.events.clear();
    handlers().restore();
    EXPECT_EQ(program.events, (std::vector<std::string>{"error 提示 数据库备份文件不存在，无法还原！"}));
}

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
        // Fails only the copy made from the database itself, the one that sets the current cards
        // aside.
        if (c.fail_keeping) files.fail_copy_from = kDatabase;
        // Here the copies succeed, but the restored file cannot take the place of the database.
        files.fail_rename = c.fail_replacing;
        FakeSettings settings;
        FakeView view;
        FakeProgram program;
        program.answers = {true};
        HandlersOver window(files, nullptr, view, program, settings);
        window.handlers.restore();
        // The store is closed and opened again although nothing was replaced, and no "reload"
        // follows.
        EXPECT_EQ(program.events,
                  (std::vector<std::string>{"question 提示 将数据库文件还原到-[]-备份时的状态，是否继续？", "repaint",
                                            "close", "open", "error 提示 数据库还原失败，数据库没有任何改动！"}));
        // No half-finished copy may remain beside the two files.
        EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, "old cards"}}));
    }
}

TEST_F(MaintenanceWindow, ABackupThatWillNotOpenGivesTheCardsBack) {
    files.files[kBackup] = kNotADatabase;
    program.answers = {true};
    handlers().restore();
    // "open failed" is the restored backup, the "open" after it the former database put back; the
    // list is reloaded after the box.
    EXPECT_EQ(program.events,
              (std::vector<std::string>{"question 提示 将数据库文件还原到-[]-备份时的状态，是否继续？", "repaint",
                                        "close", "open failed", "open",
                                        "error 提示 备份文件无法打开，已恢复还原前的数据库！", "reload"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "cards"}, {kBackup, kNotADatabase}}));

    // When even putting the cards back fails, their copy stays and the user learns its name.
    files.fail_renames_after = 1;
    program.events.clear();
    program.answers = {true};
    handlers().restore();
    // No second "open" follows, and the box names the copy without its folder before the program
    // ends.
    EXPECT_EQ(program.events,
              (std::vector<std::string>{"question 提示 将数据库文件还原到-[]-备份时的状态，是否继续？", "repaint",
                                        "close", "open failed",
                                        "error 提示 备份文件无法打开，还原前的数据库已另存为 orbelsoft1.mdb.previous ！",
                                        "exit 0"}));
    // The unreadable content now stands in the database's place, so the kept file is the only one
    // with the cards.
    EXPECT_EQ(files.files, (Files{{kDatabase, kNotADatabase}, {kBackup, kNotADatabase}, {kKept, "cards"}}));
}

TEST_F(MaintenanceWindow, CompactAsksWithTheSizeCompactsAndShowsTheNewSize) {
    // 140 times 1024 bytes, for a whole number in the question.
    files.files[kDatabase] = std::string(143360, 'x');
    program.answers = {true};
    handlers().compact();
    EXPECT_EQ(program.events,
              (std::vector<std::string>{
                  "question 提示 数据库使用一段时间后，不管增加还是删除其容量都很大！\r\n可以使用此功能压缩修复数据库！"
                  "\r\n\r\n当前数据库容量：140 KB\r\n\r\n是否压缩修复数据库？",
                  "close", "open", "information 提示 数据库修复完毕！"}));
    EXPECT_EQ(files.files, (Files{{kDatabase, "compacted"}}));
    // The fake engine's result "compacted" has 9 bytes, and 9 / 1024 is 0.0087890625. With the box
    // unchecked no backup line is written.
    EXPECT_EQ(view.lines, (std::map<InfoLine, std::string>{{InfoLine::CompactedSize, "压缩后大小：0.0087890625 KB"}}));

    program.events.clear();
    program.answers = {false};
    handlers().compact();
    // The question alone: after No the store is not even closed.
    EXPECT_EQ(program.events.size(), 1u);
}

TEST_F(MaintenanceWindow, CompactWithAutoBackupOverwritesTheBackupWithoutAsking) {
    files.files[kBackup] = "old backup";
    view.checked = true;
    settings["bakauto"] = "false";  // the box decides
    // One answer, for the compaction; a question about overwriting the backup would find none and
    // fail the test.
    program.answers = {true};
    handlers().compact();
    // Question, clock, close, open and box. Asserted first, so that skipping the question below
    // stays within the list.
    ASSERT_EQ(program.events.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(program.events.begin() + 1, program.events.end()),
              (std::vector<std::string>{"now", "close", "open", "information 提示 数据库修复完毕！"}));
    // The backup holds "cards", not "compacted": it was taken before the engine ran.
    EXPECT_EQ(files.files, (Files{{kDatabase, "compacted"}, {kBackup, "cards"}}));
    EXPECT_EQ(settings["baktime"], "2010年12月30日9时5分");
    EXPECT_EQ(line(InfoLine::LastBackup), "最后备份于：2010年12月30日9时5分");
    EXPECT_EQ(line(InfoLine::BackupPresent), "数据库备份：已备份");
}

TEST_F(MaintenanceWindow, ACompactionThatDidNotHappenSaysSoAndReopensTheUnchangedDatabase) {
    struct Case {
        bool engine;
        // Empty when the engine succeeds; any other text is its failure and appears in the box.
        std::string engine_error;
        bool fail_rename;
        std::string box;
    };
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
        FakeProgram program;
        program.answers = {true};
        // A null engine stands for a compacting component that was not found.
        HandlersOver window(files, c.engine ? engine.function() : nullptr, view, program, settings);
        window.handlers.compact();
        ASSERT_EQ(program.events.size(), 4u);
        // The store is closed and reopened even without an engine, and the box comes after the
        // reopening.
        EXPECT_EQ(std::vector<std::string>(program.events.begin() + 1, program.events.end()),
                  (std::vector<std::string>{"close", "open", c.box}));
        EXPECT_EQ(files.files, (Files{{kDatabase, std::string(2048, 'x')}}));
        // 2048 / 1024 is 2: the line appears after a failure too and shows the size as it was.
        EXPECT_EQ(view.lines[InfoLine::CompactedSize], "压缩后大小：2 KB");
    }
}

TEST_F(MaintenanceWindow, ADatabaseThatWillNotReopenAfterCompactionEndsTheProgram) {
    engine.error = "";
    files.files[kDatabase] = "cards";
    // The engine's result is not a database the store can open.
    auto broken = [this](const std::string& source, const std::string& target) {
        // The real fake runs first, so the target exists and the engine reports success; only the
        // content is spoiled afterwards.
        const std::string error = engine.function()(source, target);
        // Spoils every file but the database, which reaches the engine's target; the damage shows
        // only when that file has taken the database's place and is opened.
        for (auto& [name, content] : files.files)
            if (name != kDatabase) content = kNotADatabase;
        return error;
    };
    HandlersOver window(files, broken, view, program, settings);
    program.answers = {true};
    window.handlers.compact();
    // The success box precedes the open error, since the compaction itself worked; the reason
    // follows on a line of its own.
    EXPECT_EQ(std::vector<std::string>(program.events.begin() + 1, program.events.end()),
              (std::vector<std::string>{"close", "open failed", "information 提示 数据库修复完毕！",
                                        "error 提示 数据库打开失败！\r\nnot a database", "exit 0"}));
    // The handler returned after the exit, before writing the compacted size.
    EXPECT_TRUE(view.lines.empty());
}

}  // namespace
}  // namespace dbtool
