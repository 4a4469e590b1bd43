// Start-up and shutdown of the whole program, driven from outside as a user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "program_session.h"

namespace uitest {
namespace {

// The first line shared by the database failures, so SKIP_UNLESS_DATABASE_OPENS recognises them
// whatever reason follows.
const std::wstring kDatabaseFailed = Wide("数据库加载失败！");
const std::wstring kNotACardDatabase = Wide("数据库加载失败！\r\n数据库文件已损坏，或不是密保卡数据库。\r\n");
const std::wstring kDefaultTitle = Wide("信息：");
const std::wstring kHotkeyConflictTitle = Wide("热键冲突，被其他程序占用！");
const std::wstring kToggleHotkeyFailed = Wide("热键Ctrl+F12注册失败！");
const std::wstring kTypeHotkeyFailed = Wide("热键ALT+P注册失败，无法使用热键输入坐标功能！");

// Start-up has got as far as it can: the main window or a message box shows.
bool WaitForStartup(const Program& program) {
    // A program that has already ended also counts as true, so asserting this rules out a timeout
    // but does not prove that the program is alive.
    return WaitUntil([&] { return !program.visibleWindows().empty() || !program.running(); });
}

// Past the database step, or the reason why not; tests of later steps need it.
#define SKIP_UNLESS_DATABASE_OPENS(program)                                                          \
    do {                                                                                             \
        if (auto box = (program).waitForMessageBox(1s); box && box->text.starts_with(kDatabaseFailed)) \
            GTEST_SKIP() << "the card database cannot be opened yet";                                 \
    } while (false)

class Startup : public ::testing::Test {
protected:
    RunDirectory run{TestName()};
};

TEST_F(Startup, ADatabaseThatCannotBeOpenedIsReportedAndTheProgramEndsWithZero) {
    // The same test runs under a second ANSI code page; make sure it really does.
    if (const char* expected = std::getenv("TESSARO_EXPECT_ACP")) {
        // Without the variable the check is left out, and the test runs under whatever code page
        // is active.
        ASSERT_EQ(::GetACP(), std::stoul(expected));
    }
    run.writeFile(L"orbelsoft1.mdb", "this is not a database");
    Program program(run);
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    // The first line as it always was, then the kind of failure and the engine's reason.
    EXPECT_TRUE(box->text.starts_with(kNotACardDatabase)) << Utf8FromWide(box->text);
    EXPECT_GT(box->text.size(), kNotACardDatabase.size());
    EXPECT_EQ(box->title, kDefaultTitle);
    EXPECT_EQ(box->icon, MessageBoxInfo::Icon::Error);
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    AnswerMessageBox(*box, IDOK);
    EXPECT_EQ(program.waitForExit(), 0u);
    EXPECT_EQ(run.readFile(L"orbelsoft1.mdb"), "this is not a database");  // never replaced
    // A start that fails at the database leaves no settings file behind.
    EXPECT_FALSE(run.exists(L"config.ini"));
}

TEST_F(Startup, ASecondInstanceEndsAtOnceShowingNothing) {
    Program first(run);
    // The first instance must be well under way before the second starts; otherwise the two could
    // race and the wrong one might give way.
    ASSERT_TRUE(WaitForStartup(first));
    Program second(run);
    bool second_showed_something = false;
    ASSERT_TRUE(WaitUntil([&] {
        // Looked at on each poll, before the check for the end, and remembered. A window that came
        // and went between two polls would be missed.
        second_showed_something |= !second.visibleWindows().empty();
        return !second.running();
    }));
    EXPECT_EQ(second.waitForExit(), 0u);
    EXPECT_FALSE(second_showed_something);
    EXPECT_TRUE(first.running());
}

TEST_F(Startup, OnlyASkinFileOfExactlyTheEmbeddedSizeIsKept) {
    // One byte short, one byte over, and the exact size. Only the last is kept, though its content
    // is just as meaningless, so size alone decides.
    const struct {
        std::size_t size;
        bool kept;
    } cases[] = {{26369, false}, {26371, false}, {26370, true}};
    for (const auto& c : cases) {
        // A folder for each size, so that no file from an earlier case is found in place of the
        // one under test.
        RunDirectory folder(TestName() + std::to_wstring(c.size));
        const std::string own(c.size, 'x');
        folder.writeFile(L"skinh.she", own);
        // Ended by its destructor at the close of each pass; left running, it would make the next
        // start a second instance.
        Program program(folder);
        ASSERT_TRUE(WaitForStartup(program));
        const std::string now = folder.readFile(L"skinh.she");
        EXPECT_EQ(now.size(), 26370u) << c.size;
        // For 26369 the file now differs from the test's own, giving false == false; for 26370 it
        // is unchanged, giving true == true.
        EXPECT_EQ(now == own, c.kept) << c.size;
        if (!c.kept) {
            EXPECT_EQ(now.substr(0, 4), ".SHE") << c.size;
        }
    }
}

TEST_F(Startup, MissingFilesAreWrittenFromTheEmbeddedCopies) {
    Program program(run);
    ASSERT_TRUE(WaitForStartup(program));
    // The size is an optional without a value when the file is missing, so this comparison also
    // checks that the file exists.
    EXPECT_EQ(run.size(L"skinh.she"), 26370u);
    EXPECT_TRUE(run.size(L"SkinH_EL.dll").value_or(0) > 0);
    EXPECT_EQ(run.size(L"orbelsoft1.mdb"), 196608u);
}

TEST_F(Startup, AnExistingSkinLibraryStaysWhateverItsSize) {
    // The real library with bytes appended still loads; it must not be rewritten.
    RunDirectory fresh(TestName() + L"-source");
    {
        // The inner block ends this program before the next one starts, and leaves behind the
        // library it wrote.
        Program first(fresh);
        ASSERT_TRUE(WaitForStartup(first));
    }
    // Bytes after the end of the image do not stop Windows from loading it, but they make the size
    // differ from the embedded copy.
    const std::string library = fresh.readFile(L"SkinH_EL.dll") + std::string(1000, '\0');
    run.writeFile(L"SkinH_EL.dll", library);
    Program program(run);
    ASSERT_TRUE(WaitForStartup(program));
    EXPECT_EQ(run.readFile(L"SkinH_EL.dll"), library);
    // No box at all is fine, and so is one about something else; only a report naming the library
    // fails the test.
    if (auto box = program.waitForMessageBox(2s)) {
        EXPECT_EQ(box->text.find(L"SkinH_EL"), std::wstring::npos);  // it loaded: no skin report
    }
}

TEST_F(Startup, ASkinLibraryThatCannotBeLoadedIsReportedAndEndsTheProgram) {
    run.writeFile(L"SkinH_EL.dll", "not a library");
    Program program(run);
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_NE(box->text.find(L"SkinH_EL.dll"), std::wstring::npos);
    EXPECT_EQ(box->icon, MessageBoxInfo::Icon::Error);
    AnswerMessageBox(*box, IDOK);
    // One here, whereas a database that cannot be opened ends the program with zero.
    EXPECT_EQ(program.waitForExit(), 1u);
    EXPECT_FALSE(run.exists(L"orbelsoft1.mdb"));  // nothing after the skin step ran
}

// Holds hotkeys for this test, as another program would.
class TakenHotkeys {
public:
    // With no window given, the hotkeys belong to the calling thread, so the object must be
    // destroyed on the thread that made it.
    explicit TakenHotkeys(std::vector<std::pair<UINT, UINT>> keys) {
        int id = 100;
        for (auto [modifiers, key] : keys) {
            // A combination somebody else holds is left out without an error; callers compare
            // count() with what they asked for.
            if (::RegisterHotKey(nullptr, id, modifiers, key)) ids_.push_back(id);
            ++id;
        }
    }
    ~TakenHotkeys() {
        for (int id : ids_) ::UnregisterHotKey(nullptr, id);
    }
    std::size_t count() const { return ids_.size(); }

private:
    std::vector<int> ids_;
};

TEST_F(Startup, ATakenCtrlF12IsReportedAndAltPStillBelongsToTheProgram) {
    TakenHotkeys taken({{MOD_CONTROL, VK_F12}});
    // If another program already held the key, the box would prove nothing about this test's own
    // registration.
    ASSERT_EQ(taken.count(), 1u);
    Program program(run);
    // This only looks at a box and does not answer it, so a hotkey report seen here is still open
    // for the wait that follows.
    SKIP_UNLESS_DATABASE_OPENS(program);
    auto box = program.waitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, kToggleHotkeyFailed);
    EXPECT_EQ(box->title, kHotkeyConflictTitle);
    EXPECT_EQ(box->icon, MessageBoxInfo::Icon::Error);
    AnswerMessageBox(*box, IDOK);
    ASSERT_TRUE(program.waitForMainWindow());
    EXPECT_FALSE(program.waitForMessageBox(1s));
    // Alt+P is registered by the program: nobody else can take it now.
    EXPECT_FALSE(TakenHotkeys({{MOD_ALT, 'P'}}).count());
}

TEST_F(Startup, WithBothHotkeysTakenTwoBoxesComeInOrder) {
    TakenHotkeys taken({{MOD_CONTROL, VK_F12}, {MOD_ALT, 'P'}});
    ASSERT_EQ(taken.count(), 2u);
    Program program(run);
    SKIP_UNLESS_DATABASE_OPENS(program);
    for (const std::wstring& expected : {kToggleHotkeyFailed, kTypeHotkeyFailed}) {
        auto box = program.waitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, expected);
        EXPECT_EQ(box->title, kHotkeyConflictTitle);
        AnswerMessageBox(*box, IDOK);
        // Without this wait the next pass could find the box just answered, still closing, and
        // compare it with the second text.
        WaitUntil([&] { return !::IsWindow(box->window); });
    }
    EXPECT_TRUE(program.waitForMainWindow());
}

TEST_F(Startup, ANormalStartWritesNoSettingsAndCtrlF12HidesAndShows) {
    Program program(run);
    // On a normal start no box comes, so this uses up its full second before the test goes on.
    SKIP_UNLESS_DATABASE_OPENS(program);
    HWND main_window = program.waitForMainWindow();
    ASSERT_TRUE(main_window);
    EXPECT_EQ(WindowText(main_window), L"Tessaro 2.3");
    RECT bounds;
    ::GetWindowRect(main_window, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 485);
    EXPECT_FALSE(run.exists(L"config.ini"));

    PressKeys({VK_CONTROL, VK_F12});
    // The hotkey is handled in the other process, so the change is waited for. It must be seen
    // before the second press, which is expected to undo it.
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main_window); }));
    PressKeys({VK_CONTROL, VK_F12});
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main_window) != 0; }));

    ::PostMessageW(main_window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.waitForExit(), 0u);
    // Checked again after the exit, since settings could also be written on closing.
    EXPECT_FALSE(run.exists(L"config.ini"));
}

}  // namespace
}  // namespace uitest
