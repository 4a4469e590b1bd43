/*
 * Checks the startup order by running the real sequence against a fake host that turns its effects
 * into lines of text. Flags on the host make single steps fail, and a map of path to size stands
 * in for the folder, so files written early in a run are seen by later size checks. Tests compare
 * the whole log, or fixed positions in it, which means that a new or moved step shifts the indexes
 * they use. The log grows across runs, so loops assign a fresh host before each case.
 */
#include "app/startup_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

using Log = std::vector<std::string>;

// Settings held in a map, looked up by exact "section/key" text, so letter case counts here.
struct MemorySettings : AppSettings {
    std::map<std::string, std::string> values;  // "section/key" -> value
    int writes = 0;

    std::string readText(std::string_view section, std::string_view key,
                         std::optional<std::string_view> default_text) override {
        auto it = values.find(std::string(section) + "/" + std::string(key));
        // A stored empty string is returned as it is; the default applies only when the key is
        // absent.
        if (it != values.end()) return it->second;
        return std::string(default_text.value_or(""));
    }
    // Counts the call and stores nothing, so a later readText does not see the value.
    bool writeText(std::string_view, std::string_view, std::string_view) override {
        ++writes;
        return true;
    }
};

// Records every effect in order, on a folder held in memory.
struct RecordingHost : StartupHost {
    Log log;
    std::map<std::string, std::uint64_t> files;
    std::vector<std::string> kept_journals;
    // The defaults describe a run in which each step succeeds; a test changes just the flag it is
    // about.
    bool other_instance = false, skin_loads = true, login_ok = true, update_returns = true, store_opens = true;
    // Key codes that registerHotkey refuses, whatever the modifiers.
    std::set<std::uint32_t> taken_keys;
    MemorySettings memory_settings;
    bool exited = false;

    bool claimSingleInstance() override {
        log.push_back("instance");
        return !other_instance;
    }
    // Size queries are not logged, so they can be added or repeated without changing the expected
    // logs.
    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    void removeFile(const std::string& path) override {
        log.push_back("remove " + path);
        files.erase(path);
    }
    void writeResource(EmbeddedResource resource, const std::string& path) override {
        log.push_back("write " + path);
        // The skin file's size has to equal StartupConstants::kSkinFileSize, or a freshly written
        // skin would be replaced on the next run.
        static const std::map<EmbeddedResource, std::uint64_t> sizes = {
            {EmbeddedResource::SkinFile, 26370}, {EmbeddedResource::SkinLibrary, 84480},
            {EmbeddedResource::DatabaseTemplate, 196608}, {EmbeddedResource::UpdateSound, 16474}};
        files[path] = sizes.at(resource);
    }
    bool attachSkin(const std::string& path) override {
        log.push_back("skin " + path);
        return skin_loads;
    }
    void setCaptionAndWidth(std::string_view caption, int width) override {
        log.push_back("caption " + std::string(caption) + " " + std::to_string(width));
    }
    bool verifyLoginPassword() override {
        log.push_back("login");
        return login_ok;
    }
    bool runUpdateCheck() override {
        log.push_back("update");
        return update_returns;
    }
    base::Status openCardStore(const std::string& path, std::string_view password) override {
        log.push_back("open " + path + " " + std::string(password));
        // Corrupt selects the "damaged" line in DatabaseOpenFailedText, which the test of ending
        // steps expects word for word.
        return store_opens ? base::Status::Ok() : base::Status::Corrupt("not a Jet database");
    }
    // Not logged, so without kept journals "list" directly follows "open".
    std::vector<std::string> keptJournals() override { return kept_journals; }
    void reloadCardList() override { log.push_back("list"); }
    void disableQueryPanel(std::string_view caption) override { log.push_back("query " + std::string(caption)); }
    void addTrayIcon(std::string_view tip) override { log.push_back("tray " + std::string(tip)); }
    bool registerHotkey(std::uint32_t modifiers, std::uint32_t key, HotkeyAction) override {
        log.push_back("hotkey " + std::to_string(modifiers) + "+" + std::to_string(key));
        return taken_keys.count(key) == 0;
    }
    AppSettings& settings() override { return memory_settings; }
    void setTypingSpeedIndex(int index) override { log.push_back("speed " + std::to_string(index)); }
    void setFullInputMode(bool on) override { log.push_back(on ? "full on" : "full off"); }
    void showError(std::string_view text, std::string_view title) override {
        // The title and its separator appear only when there is a title; the skin and database
        // errors have none.
        log.push_back("error " + std::string(text) + (title.empty() ? "" : " | " + std::string(title)));
    }
    void showInformation(std::string_view text, std::string_view title) override {
        log.push_back("information " + std::string(text) + " | " + std::string(title));
    }
    // Returns to the caller, so a step that wrongly ran on after the exit would show up as a later
    // log line.
    void exit(int code) override {
        log.push_back("exit " + std::to_string(code));
        exited = true;
    }
};

class StartupSequenceTest : public ::testing::Test {
protected:
    AppPaths paths{"C:\\run", "C:\\temp"};
    RecordingHost host;
    const std::string skin = "C:\\run\\skinh.she";
    const std::string library = "C:\\run\\SkinH_EL.dll";
    const std::string database = "C:\\run\\orbelsoft1.mdb";

    // Builds a new sequence for each call, while the host and its log carry over from one call to
    // the next.
    bool Run() { return StartupSequence(host, paths, "pw").run(); }
};

TEST_F(StartupSequenceTest, AFreshFolderRunsEveryStepInOrder) {
    EXPECT_TRUE(Run());
    // The hotkey lines show modifiers and key in decimal: Ctrl is 2 and F12 is 0x7B, 123; Alt is 1
    // and P is 0x50, 80. The speed 3 and "full on" come from the defaults, since the settings are
    // empty.
    EXPECT_EQ(host.log, (Log{
        "instance",
        "remove " + skin, "write " + skin,
        "write " + library,
        "skin " + library,
        "caption Tessaro 2.3 485",
        "login",
        "update",
        "write " + database,
        "open " + database + " pw",
        "list",
        "query 密保查询-请先选择密保卡",
        "tray Tessaro托盘信息",
        "hotkey 2+123",
        "hotkey 1+80",
        "speed 3",
        "full on",
    }));
    EXPECT_EQ(host.memory_settings.writes, 0);  // nothing is written at start
}

// Opening kept a rollback journal aside (the file had been changed by another program
// since a write was cut off): the program says so once the database is open, and runs on.
TEST_F(StartupSequenceTest, AJournalKeptAsideIsShownAfterTheOpen) {
    // The folder part must not appear in the message, which names the file alone.
    host.kept_journals = {"C:\\run\\orbelsoft1.mdb-journal-unapplied"};
    EXPECT_TRUE(Run());
    const auto open = std::find(host.log.begin(), host.log.end(), "open " + database + " pw");
    ASSERT_NE(open, host.log.end());
    ASSERT_NE(open + 1, host.log.end());
    EXPECT_EQ(*(open + 1), "information 数据库在上次写入中断后被其他程序修改过，未应用的回滚日志已另存为 "
                           "orbelsoft1.mdb-journal-unapplied。 | 信息：");
    EXPECT_EQ(*(open + 2), "list");
}

TEST_F(StartupSequenceTest, OnlyASkinFileOfTheExactSizeIsKept) {
    // One byte too few, one too many, and an empty file that exists: each has to be removed and
    // written anew.
    for (std::uint64_t size : {26369u, 26371u, 0u}) {
        host = RecordingHost();
        host.files = {{skin, size}};
        Run();
        EXPECT_EQ(host.files[skin], 26370u) << size;
        // Index 0 is "instance", so the removal is the first effect after the claim.
        EXPECT_EQ(host.log[1], "remove " + skin) << size;
    }
    host = RecordingHost();
    host.files = {{skin, 26370}, {library, 12}, {database, 5}};
    Run();
    EXPECT_EQ(host.log[1], "skin " + library);  // nothing written, whatever the library's or database's size
    // With nothing removed or written the log runs instance, skin, caption, login, update, open,
    // which puts the open at index 5.
    EXPECT_EQ(host.log[5], "open " + database + " pw");
}

TEST_F(StartupSequenceTest, StepsThatEndTheProgramStopEverythingAfterThem) {
    // The lambdas capture nothing, so they convert to plain function pointers and can stand in
    // this table.
    const struct {
        void (*arrange)(RecordingHost&);
        std::string last_before_exit;
        int exit_code;
    } cases[] = {
        {[](RecordingHost& h) { h.other_instance = true; }, "instance", 0},
        {[](RecordingHost& h) { h.skin_loads = false; }, "error " + std::string(StartupTexts::kSkinFailed), 1},
        {[](RecordingHost& h) { h.login_ok = false; }, "login", 0},
        {[](RecordingHost& h) { h.update_returns = false; }, "update", 0},
        {[](RecordingHost& h) { h.store_opens = false; },
         "error 数据库加载失败！\r\n数据库文件已损坏，或不是密保卡数据库。\r\nnot a Jet database", 0},
    };
    for (const auto& c : cases) {
        host = RecordingHost();
        c.arrange(host);
        EXPECT_FALSE(Run());
        // Stops the test when the log is too short, because size() - 2 is unsigned and would wrap
        // to a huge index.
        ASSERT_GE(host.log.size(), 2u);
        // The exit has to be the very last line and the failing step, or its error box, the one
        // before it; anything run afterwards would break both checks.
        EXPECT_EQ(host.log[host.log.size() - 2], c.last_before_exit);
        EXPECT_EQ(host.log.back(), "exit " + std::to_string(c.exit_code));
    }
}

// Calls the function directly with one status for each wording. The last case, IoError, falls to
// the default branch and shows the reason on the same line as its label.
TEST(DatabaseOpenFailedText, KeepsItsFirstLineAndSaysWhy) {
    const struct {
        base::Status reason;
        std::string text;
    } cases[] = {
        {base::Status::Busy("a.mdb is open for writing in another program"),
         "数据库加载失败！\r\n数据库正被其他程序使用，请关闭该程序后再试。\r\na.mdb is open for writing in another program"},
        {base::Status::PermissionDenied("wrong database password"),
         "数据库加载失败！\r\n数据库密码错误。\r\nwrong database password"},
        {base::Status::Unsupported("not a Jet 4 database (version byte 0)"),
         "数据库加载失败！\r\n数据库文件已损坏，或不是密保卡数据库。\r\nnot a Jet 4 database (version byte 0)"},
        {base::Status::IoError("cannot open a.mdb: Permission denied"),
         "数据库加载失败！\r\n原因：cannot open a.mdb: Permission denied"},
    };
    for (const auto& c : cases) EXPECT_EQ(DatabaseOpenFailedText(c.reason), c.text);
}

TEST_F(StartupSequenceTest, ATakenHotkeyIsReportedAndTheOtherStillTried) {
    // These are F12 (123) and P (80), so both registrations fail and the run must still return
    // true.
    host.taken_keys = {0x7B, 0x50};
    EXPECT_TRUE(Run());
    // Six lines: two hotkey attempts, each followed by its error box, then the two typing
    // settings.
    const Log tail(host.log.end() - 6, host.log.end());
    EXPECT_EQ(tail, (Log{
        "hotkey 2+123",
        "error 热键Ctrl+F12注册失败！ | 热键冲突，被其他程序占用！",
        "hotkey 1+80",
        "error 热键ALT+P注册失败，无法使用热键输入坐标功能！ | 热键冲突，被其他程序占用！",
        "speed 3",
        "full on",
    }));
}

// Speed text is read as far as it is a number: "2abc" gives 2, "abc" gives 0, and a full-width
// digit counts as a digit. Values outside the usual choices, such as 9 and -1, are passed on
// unchanged.
TEST_F(StartupSequenceTest, TypingSettingsAreReadLikeTheSettingsFileHoldsThem) {
    const struct {
        std::optional<std::string> speed, full_input;
        std::string expected_speed, expected_full;
    } cases[] = {
        {std::nullopt, std::nullopt, "speed 3", "full on"},
        {"2", "0", "speed 2", "full off"},
        {"2abc", "true", "speed 2", "full off"},
        {"abc", "", "speed 0", "full off"},
        {"9", "1 ", "speed 9", "full off"},  // only the exact text 1 turns it on
        {"-1", "1", "speed -1", "full on"},
        {"１", "1", "speed 1", "full on"},
    };
    for (const auto& c : cases) {
        host = RecordingHost();
        // A case without a value leaves the key out, so the default is used; an empty text is
        // stored and read back empty, which turns full input off.
        if (c.speed) host.memory_settings.values["hotkey/onehotspeed"] = *c.speed;
        if (c.full_input) host.memory_settings.values["hotkey/onehot"] = *c.full_input;
        Run();
        // The typing settings are restored last, speed before full input, so they are the final
        // two log lines.
        EXPECT_EQ(host.log[host.log.size() - 2], c.expected_speed);
        EXPECT_EQ(host.log.back(), c.expected_full);
    }
}

}  // namespace
}  // namespace app
