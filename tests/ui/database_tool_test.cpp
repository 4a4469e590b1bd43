// The database tool, driven through the whole program from outside: opened by the main
// window's menu command, its buttons pressed and its boxes answered as a user would.
#include <gtest/gtest.h>

#include <string>

#include "database_tool_driver.h"
#include "editor_driver.h"
#include "program_session.h"
#include "ui/dbtool/database_tool_controls.h"

namespace uitest {
namespace {

namespace ids = ui::database_tool_controls;
using Icon = MessageBoxInfo::Icon;
using Texts = std::vector<std::wstring>;

const std::wstring kDatabase = L"orbelsoft1.mdb";
// The tool looks for its backup under this name, so a test can plant one by writing the file
// before the program starts.
const std::wstring kBackup = L"orbelsoft1.mdb.bak";
// Planted in config.ini and then expected back character for character, in the label and in the
// restore question.
const std::string kBackupTime = "2010年12月30日9时5分";

// Fixture that starts the program and opens the tool in one step. Tests prepare the database,
// backup and settings before start(), because the tool shows what it finds when it opens.
class DatabaseTool : public ProgramTest {
protected:
    // Most boxes here share this title, so expectBox is given one only where it differs, as in the
    // delete question.
    DatabaseTool() { usual_box_title = "提示"; }

    // Starts the program and opens the tool; failed when either never came.
    ::testing::AssertionResult start() {
        // Hides the base class's start() and passes on its failure unchanged, so the report says
        // which of the two steps went wrong. `tool` can be used only after this has succeeded.
        if (auto started = ProgramTest::start(); !started) return started;
        tool = OpenDatabaseTool(*program, window);
        if (!tool) return ::testing::AssertionFailure() << "no database tool";
        return ::testing::AssertionSuccess();
    }

    void press(int id) { ClickControl(tool, id); }
    DatabaseToolLines lines() { return ReadDatabaseToolLines(tool); }
    // Uses the size of the file at the moment of the call. A test that changes the database must
    // take the line beforehand if it wants the old size.
    std::wstring sizeLine() { return Wide("数据库大小：") + SizeKbText(run.size(kDatabase)) + L" KB"; }
    // Reads the accounts from the main window's list, not from the file, so it shows what the
    // running program has loaded.
    Texts accounts() {
        Texts shown;
        for (const auto& row : CardListRows(window)) shown.push_back(row.at(2));
        return shown;
    }
    // Reads a key of the [mdb] section straight from config.ini. A missing key gives an empty
    // text, the same as an empty value.
    std::wstring setting(const std::string& key) {
        wchar_t value[256] = L"";
        ::GetPrivateProfileStringW(L"mdb", Wide(key).c_str(), L"", value, 256, run.file(L"config.ini").c_str());
        return value;
    }

    CardFile file{run};
    HWND tool = nullptr;
};

// Checks the window as it opens with no backup: its outer size, the place and visibility of its
// controls, the texts, and that 按钮3 closes it without asking.
TEST_F(DatabaseTool, OpensWithEveryControlInPlaceAndTheLinesOfNoBackup) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    run.writeSetting("mdb", "bakauto", "True");  // only "true" counts as on
    ASSERT_TRUE(start());
    EXPECT_EQ(WindowText(tool), Wide("数据库管理工具"));
    RECT outer{};
    ::GetWindowRect(tool, &outer);
    EXPECT_EQ(outer.right - outer.left, 277);
    EXPECT_EQ(outer.bottom - outer.top, 317);
    // The main window is disabled while the tool is open and must come back once it closes.
    EXPECT_FALSE(::IsWindowEnabled(window));

    struct Place {
        int id;
        RECT bounds;  // in the window, members of the group and frame included
        std::string text;
    };
    // An empty text means that the caption is not compared in the loop; the size and backup lines
    // are checked together further down. The frame 外形框1 encloses the line 压缩后大小, with 15 to 256
    // around 19 to 248 across and 53 to 80 around 58 to 74 down.
    const Place places[] = {
        {ids::分组框1.id, {8, 8, 264, 136}, "数据库信息"},
        {ids::数据库大小.id, {17, 26, 256, 46}, ""},
        {ids::外形框1.id, {15, 53, 256, 80}, ""},
        {ids::压缩后大小.id, {19, 58, 248, 74}, "压缩后大小：检测中..."},
        {ids::数据库备份.id, {17, 87, 256, 107}, ""},
        {ids::最后备份于.id, {16, 109, 256, 129}, ""},
        {ids::选择框1.id, {24, 140, 248, 156}, "压缩前自动备份（将会覆盖手动备份）"},
        {ids::按钮1.id, {32, 165, 240, 197}, "压缩数据库"},
        {ids::按钮2.id, {32, 205, 96, 237}, "备份数据"},
        {ids::按钮5.id, {106, 205, 170, 237}, "还原数据"},
        {ids::按钮4.id, {181, 205, 240, 237}, "删除备份"},
        {ids::按钮3.id, {33, 246, 240, 278}, "返回主界面"},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.id);
        HWND control = Control(tool, place.id);
        ASSERT_TRUE(control);
        const RECT bounds = ClientBounds(control);
        EXPECT_EQ(bounds.left, place.bounds.left);
        EXPECT_EQ(bounds.top, place.bounds.top);
        EXPECT_EQ(bounds.right, place.bounds.right);
        EXPECT_EQ(bounds.bottom, place.bounds.bottom);
        EXPECT_TRUE(IsShown(control));
        if (!place.text.empty()) {
            EXPECT_EQ(WindowText(control), Wide(place.text));
        }
    }

    EXPECT_EQ(lines(), (DatabaseToolLines{sizeLine(), Wide("压缩后大小：检测中..."), Wide("数据库备份：未备份"),
                                          Wide("最后备份于：")}));
    EXPECT_FALSE(AutoBackupChecked(tool));

    press(ids::按钮3.id);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(tool); }));
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(window) != 0; }));
    EXPECT_FALSE(program->waitForMessageBox(1s));
}

// The backup, its time and the setting are in place before the start, so the first check covers
// reading them and the clicks cover writing them.
TEST_F(DatabaseTool, ShowsTheBackupItsTimeAndTheAutoBackupSettingAndWritesEveryClick) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    run.writeFile(kBackup, run.readFile(kDatabase));
    run.writeSetting("mdb", "baktime", kBackupTime);
    run.writeSetting("mdb", "bakauto", "true");
    ASSERT_TRUE(start());
    EXPECT_EQ(lines(), (DatabaseToolLines{sizeLine(), Wide("压缩后大小：检测中..."), Wide("数据库备份：已备份"),
                                          Wide("最后备份于：") + Wide(kBackupTime)}));
    EXPECT_TRUE(AutoBackupChecked(tool));

    Click(Control(tool, ids::选择框1.id));
    // Waiting for the written value before clicking again keeps the two clicks apart, so each must
    // have reached config.ini by itself.
    EXPECT_TRUE(WaitUntil([&] { return setting("bakauto") == L"false"; }));
    Click(Control(tool, ids::选择框1.id));
    EXPECT_TRUE(WaitUntil([&] { return setting("bakauto") == L"true"; }));
}

// Run under the English Wine locale too (ANSI code page 1252): config.ini holds the
// backup time as code page 936 bytes whatever the system's code page, and the window
// shows it back as written.
TEST_F(DatabaseTool, KeepsTheBackupTimeInCodePage936Bytes) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    // Written as raw bytes, not through writeSetting, so that the file holds exactly the bytes of
    // the literal.
    run.writeFile(L"config.ini", "[mdb]\r\nbaktime=" + kBackupTime + "\r\n");  // as an older build left it
    ASSERT_TRUE(start());
    EXPECT_EQ(lines().last_backup, Wide("最后备份于：" + kBackupTime));

    press(ids::按钮2.id);
    expectBox("数据库备份完毕！", Icon::Information);
    // The file is rewritten as a whole, so a read may meet it half written: only a line
    // with its end counts. The time drops the parts that are zero ("…6时29分" at 06:29:00).
    const auto stored_time = [&] {
        const std::string config = run.readFile(L"config.ini");
        const std::size_t begin = config.find("baktime=");
        if (begin == std::string::npos) return std::string();
        const std::size_t end = config.find("\r\n", begin);
        if (end == std::string::npos) return std::string();
        // 8 is the length of "baktime=", so the result is the text between the equals sign and the
        // line end.
        return config.substr(begin + 8, end - begin - 8);
    };
    // A whole new time, its "年" as code page 936 bytes (literals here are), not "?".
    std::string time;
    // Three conditions must hold: a complete line was read, it differs from the planted time, and
    // it contains 年. `time` keeps the last value read, both for the failure message and for the
    // label check below.
    EXPECT_TRUE(WaitUntil([&] {
        time = stored_time();
        return !time.empty() && time != kBackupTime && time.find("年") != std::string::npos;
    })) << time;
    EXPECT_TRUE(WaitUntil([&] { return lines().last_backup == Wide("最后备份于：" + time); }))
        << Utf8FromWide(lines().last_backup);
}

// The first backup runs without a question. The second finds a file there, asks, and on No leaves
// the file, the labels and the stored time alone.
TEST_F(DatabaseTool, BackingUpTwiceAsksTheSecondTimeAndNoChangesNothing) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    ASSERT_TRUE(start());
    press(ids::按钮2.id);
    expectBox("数据库备份完毕！", Icon::Information);
    EXPECT_TRUE(WaitUntil([&] { return lines().backup == Wide("数据库备份：已备份"); }));
    // The backup is a plain copy of the database, equal byte for byte.
    EXPECT_EQ(run.readFile(kBackup), run.readFile(kDatabase));
    const std::wstring time = setting("baktime");
    EXPECT_NE(time.find(Wide("年")), std::wstring::npos) << Utf8FromWide(time);
    EXPECT_EQ(lines().last_backup, Wide("最后备份于：") + time);

    // Replaced by a short text so that an overwritten backup could not be mistaken for the old
    // one.
    run.writeFile(kBackup, "an older backup");
    const DatabaseToolLines before = lines();
    press(ids::按钮2.id);
    expectBox("备份文件已存在，是否覆盖之前的备份？", Icon::Question, IDNO);
    EXPECT_FALSE(program->waitForMessageBox(1s));
    EXPECT_EQ(run.readFile(kBackup), "an older backup");
    EXPECT_EQ(lines(), before);
}

// The answer No spares the file, but the stored time is cleared all the same, so the label says
// 已备份 beside an empty time.
TEST_F(DatabaseTool, DeleteAnsweredNoKeepsTheBackupButForgetsItsTime) {
    ASSERT_TRUE(file.addCard("网游", "Main"));
    run.writeFile(kBackup, run.readFile(kDatabase));
    run.writeSetting("mdb", "baktime", kBackupTime);
    ASSERT_TRUE(start());
    press(ids::按钮4.id);
    expectBox("是否要删除备份文件？", Icon::Question, IDNO, "信息：");
    EXPECT_TRUE(WaitUntil([&] { return lines().last_backup == Wide("最后备份于："); }));
    EXPECT_EQ(lines().backup, Wide("数据库备份：已备份"));
    EXPECT_TRUE(run.exists(kBackup));

    press(ids::按钮5.id);
    // The restore question quotes the stored time, so the empty brackets show that the time is
    // gone there as well as from the label. Answering No leaves the backup for the second
    // deletion.
    expectBox("将数据库文件还原到-[]-备份时的状态，是否继续？", Icon::Question, IDNO);

    press(ids::按钮4.id);
    expectBox("是否要删除备份文件？", Icon::Question, IDYES, "信息：");
    expectBox("数据库备份已经清除！", Icon::Information);
    EXPECT_TRUE(WaitUntil([&] { return lines().backup == Wide("数据库备份：未备份"); }));
    EXPECT_FALSE(run.exists(kBackup));
}

// The order of the preparations matters: the backup is copied between the two additions, so it
// holds Alpha only, while the database holds both cards.
TEST_F(DatabaseTool, RestoreBringsBackTheCardsOfTheBackupIntoTheMainList) {
    ASSERT_TRUE(file.addCard("网游", "Alpha"));
    run.writeFile(kBackup, run.readFile(kDatabase));
    run.writeSetting("mdb", "baktime", kBackupTime);
    ASSERT_TRUE(file.addCard("网游", "Beta"));
    ASSERT_TRUE(start());
    EXPECT_EQ(accounts(), (Texts{L"Alpha", L"Beta"}));

    press(ids::按钮5.id);
    expectBox("将数据库文件还原到-[" + kBackupTime + "]-备份时的状态，是否继续？", Icon::Question, IDYES);
    expectBox("数据库还原完毕！", Icon::Information);
    // The main list is reloaded while the tool is still open, without a restart.
    EXPECT_TRUE(WaitUntil([&] { return accounts() == Texts{L"Alpha"}; }));
    EXPECT_TRUE(run.exists(kBackup));
    // The .previous file beside the database must not be left behind after a restore.
    EXPECT_FALSE(run.exists(kDatabase + L".previous"));

    // The tool is closed before the main window, which is disabled until then. The file is read
    // only after the process has ended.
    press(ids::按钮3.id);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(window) != 0; }));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->waitForExit(), 0u);
    ASSERT_EQ(file.cards().size(), 1u);
}

// The restore is confirmed but the backup cannot be opened, so the earlier database must come
// back, both in the list and on disk.
TEST_F(DatabaseTool, ARestoreFromABackupThatIsNoDatabaseKeepsTheCards) {
    ASSERT_TRUE(file.addCard("网游", "Alpha"));
    ASSERT_TRUE(file.addCard("网游", "Beta"));
    const std::string cards = run.readFile(kDatabase);
    // 8192 equal characters make a file of some size that is still no database. No time was stored
    // with it, hence the empty brackets in the question.
    run.writeFile(kBackup, std::string(8192, 'x'));
    ASSERT_TRUE(start());

    press(ids::按钮5.id);
    expectBox("将数据库文件还原到-[]-备份时的状态，是否继续？", Icon::Question, IDYES);
    expectBox("备份文件无法打开，已恢复还原前的数据库！", Icon::Error);
    EXPECT_TRUE(WaitUntil([&] { return accounts() == Texts{L"Alpha", L"Beta"}; }));
    EXPECT_FALSE(run.exists(kDatabase + L".previous"));
    // Equal byte for byte to the copy taken before the start, and not merely a database with the
    // same cards.
    EXPECT_EQ(run.readFile(kDatabase), cards);
}

// With the setting on, compaction first backs up over an existing file. The box after the size
// question is already the success report, so no overwrite question came between them.
TEST_F(DatabaseTool, CompactionWithAutoBackupOverwritesTheBackupUnaskedAndShowsTheNewSize) {
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(file.addCard("网游", "Card" + std::to_string(i)));
    run.writeFile(kBackup, "an older backup");
    run.writeSetting("mdb", "bakauto", "true");
    // Taken before the start: the bytes that the automatic backup must hold, and the size that the
    // question quotes.
    const std::string worn = run.readFile(kDatabase);
    ASSERT_TRUE(start());
    // Kept now because sizeLine() reads the current file, whose size may differ after compaction,
    // while the label goes on showing the size from when the window opened.
    const std::wstring size_line = sizeLine();

    press(ids::按钮1.id);
    expectBox(Wide("数据库使用一段时间后，不管增加还是删除其容量都很大！\r\n可以使用此功能压缩修复数据库！\r\n\r\n"
                   "当前数据库容量：") +
                  SizeKbText(worn.size()) + Wide(" KB\r\n\r\n是否压缩修复数据库？"),
              Icon::Question, IDYES);
    expectBox("数据库修复完毕！", Icon::Information);
    EXPECT_TRUE(WaitUntil([&] { return lines().compacted_size != Wide("压缩后大小：检测中..."); }));
    EXPECT_EQ(lines().compacted_size, Wide("压缩后大小：") + SizeKbText(run.size(kDatabase)) + L" KB");
    EXPECT_EQ(lines().size, size_line);  // as the window opened
    EXPECT_EQ(lines().backup, Wide("数据库备份：已备份"));
    EXPECT_NE(lines().last_backup, Wide("最后备份于："));
    // The backup holds the database as it was before compaction, so it was made first and replaced
    // the planted text.
    EXPECT_EQ(run.readFile(kBackup), worn);
    EXPECT_EQ(accounts().size(), 30u);  // the store reopened
}

}  // namespace
}  // namespace uitest
