// The login password driven from outside: the start-up prompt and the dialogue of the
// menu item "登陆密码", with the digest in the current user's registry, which the test
// shares with the program (one Wine prefix).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "program_session.h"
#include "ui/main/main_controls.h"

namespace uitest {
namespace {

// Both constants are relative to HKEY_CURRENT_USER; the raw helpers and the text helpers below use
// the same pair, so they see the same value.
const std::wstring kKey = L"software\\dirav aruder\\tsro";
const std::wstring kValue = L"pw";

// MD5 digests made by another tool (md5sum).
const std::wstring kDigestAbc = L"900150983cd24fb0d6963f7d28e17f72";             // "abc"
const std::wstring kDigestMessageDigest = L"f96b697d7cb7938d525a2f31aaf161d0";  // "message digest"
const std::wstring kDigestSpacedAb = L"65a4d88f1b7a39d950a5a3bb1f5c2c6c";       // " ab "

const std::wstring kStartupTitlePrefix = Wide("Tessaro登陆验证系统-");

// The type travels with the bytes, so that a value of another kind than text, such as a REG_DWORD,
// can be put back exactly as it was.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

// Asks twice: the first call has no buffer and yields type and size, the second fills the bytes.
// Any non-zero result, a missing key or value included, becomes nullopt. RRF_NOEXPAND keeps
// environment references in the text literal, so that what is written back equals what was stored.
std::optional<RawValue> ReadRawValue() {
    RawValue value;
    DWORD size = 0;
    const DWORD flags = RRF_RT_ANY | RRF_NOEXPAND;
    if (::RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), kValue.c_str(), flags, &value.type, nullptr, &size))
        return std::nullopt;
    value.bytes.resize(size);
    if (::RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), kValue.c_str(), flags, nullptr, value.bytes.data(), &size))
        return std::nullopt;
    // The second call sets `size` to the bytes it really copied, which can be fewer than the first
    // call asked room for.
    value.bytes.resize(size);
    return value;
}

// Creates the key when it does not exist yet and opens it otherwise, so a case can store a value
// in a registry the program has never written to.
void WriteRawValue(const RawValue& value) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
        return;
    ::RegSetValueExW(key, kValue.c_str(), 0, value.type, value.bytes.data(), static_cast<DWORD>(value.bytes.size()));
    ::RegCloseKey(key);
}

void StorePassword(const std::wstring& digest) { SetUserRegistryText(kKey, kValue, digest); }
std::optional<std::wstring> StoredPassword() { return UserRegistryText(kKey, kValue); }

// Takes the value away for one test and puts back what was there: a failing test never
// leaves a password behind, which would hold every later program start at the prompt.
class SavedPasswordValue {
public:
    // The initializer reads the value before the body removes it; the other way round there would
    // be nothing left to restore.
    SavedPasswordValue() : saved_(ReadRawValue()) { RemoveUserRegistryValue(kKey, kValue); }
    // Removes first whatever the test or the program stored: when nothing was saved, the value
    // must end up absent and not keep the test's digest.
    ~SavedPasswordValue() {
        RemoveUserRegistryValue(kKey, kValue);
        if (saved_) WriteRawValue(*saved_);
    }
    // A copy would restore the value a second time, when it is destroyed, over whatever had been
    // stored since.
    SavedPasswordValue(const SavedPasswordValue&) = delete;
    SavedPasswordValue& operator=(const SavedPasswordValue&) = delete;

private:
    std::optional<RawValue> saved_;
};

struct InputBoxInfo {
    HWND window = nullptr;
    std::wstring title;
    std::wstring prompt;
};

// Input boxes are told from the program's other visible windows by their window class; null means
// that none is showing at this moment, as there is no waiting here.
HWND InputBoxOf(const Program& program) {
    for (HWND window : program.visibleWindows())
        if (ClassName(window) == L"TessaroInputBox") return window;
    return nullptr;
}

HWND EntryOf(HWND box) { return ::FindWindowExW(box, nullptr, L"Edit", nullptr); }

// The number after the start-up title's prefix, when the title has that form.
std::optional<long> StartupNumber(const std::wstring& title) {
    // rfind with position 0 compares at the start only, so the prefix further along in a title
    // does not count.
    if (title.rfind(kStartupTitlePrefix, 0) != 0) return std::nullopt;
    const std::wstring digits = title.substr(kStartupTitlePrefix.size());
    // Five digits at most keep stol from overflowing, and the digit check refuses signs and
    // blanks, which stol would accept. A prefix followed by "123" gives 123; followed by "-5" or
    // by nothing it gives nullopt.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    return std::stol(digits);
}

// The saved value comes first, so that it outlives the program.
class Password : private SavedPasswordValue, public ProgramTest {
protected:
    // Returns as soon as either the prompt or the main window shows, because which of the two
    // comes depends on the stored value. emplace destroys the Program of an earlier start, so a
    // test can start several times.
    void start() {
        program.emplace(run);
        ASSERT_TRUE(WaitUntil([&] { return InputBoxOf(*program) || program->waitForMainWindow(0ms); }));
    }

    HWND mainWindow() const { return program->waitForMainWindow(); }

    // Posted, not sent: a sent command would hold the test until its handler returned, and the
    // test has to answer the boxes meanwhile.
    void openDialogue() {
        const int id = static_cast<int>(ui::main_controls::MenuCommand::LoginPassword);
        ::PostMessageW(mainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }

    // The next input box: an empty, masked entry under a title and a prompt.
    InputBoxInfo nextInputBox() {
        InputBoxInfo box;
        // The result of the wait is not needed, as the window it stored is checked right after.
        WaitUntil([&] { return (box.window = InputBoxOf(*program)) != nullptr; });
        EXPECT_TRUE(box.window) << "no input box";
        // The blank record lets the caller go on to press(), which does nothing for a null window;
        // the failure is already reported.
        if (!box.window) return box;
        box.title = WindowText(box.window);
        box.prompt = WindowText(::FindWindowExW(box.window, nullptr, L"Static", nullptr));
        HWND entry = EntryOf(box.window);
        EXPECT_TRUE(::GetWindowLongW(entry, GWL_STYLE) & ES_PASSWORD) << box.title;
        EXPECT_EQ(WindowText(entry), L"") << box.title;
        return box;
    }

    // The expectations are not fatal: the box is answered even when its title or prompt is wrong,
    // so the dialogue does not stay stuck on it.
    void expectInputBox(const std::string& title, const std::string& prompt, const std::wstring& entry) {
        const InputBoxInfo box = nextInputBox();
        EXPECT_EQ(box.title, Wide(title));
        EXPECT_EQ(box.prompt, Wide(prompt));
        answer(box, entry);
    }

    // The start-up prompt's title number, after the box has been answered.
    std::optional<long> expectStartupPrompt(const std::optional<std::wstring>& entry) {
        const InputBoxInfo box = nextInputBox();
        const std::optional<long> number = StartupNumber(box.title);
        EXPECT_TRUE(number && *number <= 32767) << Utf8FromWide(box.title);
        EXPECT_EQ(box.prompt, Wide("请输入您的登陆密码！"));
        // nullopt cancels the prompt, while an empty string is a real entry: OK pressed with
        // nothing typed.
        if (entry) {
            answer(box, *entry);
        } else {
            press(box, IDCANCEL);
        }
        return number;
    }

    // The text must be in the entry before OK is pressed. WM_SETTEXT is sent because the system
    // carries its string into the other process only for a message that is waited for.
    void answer(const InputBoxInfo& box, const std::wstring& entry) {
        ::SendMessageW(EntryOf(box.window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        press(box, IDOK);
    }

    void press(const InputBoxInfo& box, int button) {
        if (!box.window) return;
        ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        // Waits for this very window to go; otherwise the next InputBoxOf could find the old box
        // and take it for the following one.
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box.window); }));
    }

    // The full second spent waiting for a message box also gives a further input box time to
    // appear before the second check.
    void expectNothingShown() {
        EXPECT_FALSE(program->waitForMessageBox(1s));
        EXPECT_FALSE(InputBoxOf(*program));
    }

    void closeProgram() {
        ::PostMessageW(mainWindow(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program->waitForExit(), 0u);
    }
};

using Icon = MessageBoxInfo::Icon;

TEST_F(Password, NoValueAnEmptyTextOrAValueOfAnotherTypeMeansNoPrompt) {
    // A REG_DWORD is taken as its four bytes through a pointer pair. The empty text below is two
    // zero bytes, a lone UTF-16 terminator, so that value exists but holds no characters.
    const DWORD number = 1;
    const struct {
        const char* name;
        std::optional<RawValue> value;
    } cases[] = {
        {"no value", std::nullopt},
        {"empty text", RawValue{REG_SZ, {0, 0}}},
        {"number", RawValue{REG_DWORD, {reinterpret_cast<const BYTE*>(&number),
                                        reinterpret_cast<const BYTE*>(&number) + sizeof number}}},
    };
    int index = 0;
    // The order matters: the first case relies on the fixture having removed the value, and each
    // later one overwrites what the case before it wrote.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value) WriteRawValue(*c.value);
        run = RunDirectory(TestName() + std::to_wstring(index++));
        start();
        EXPECT_FALSE(InputBoxOf(*program));
        EXPECT_TRUE(mainWindow());
        closeProgram();
        EXPECT_EQ(ReadRawValue().has_value(), c.value.has_value());  // left as it was
    }
}

TEST_F(Password, WrongEntriesAtStartAreAskedAgainUntilTheRightOne) {
    // Stored before the start, since the program decides at its start whether to prompt.
    StorePassword(kDigestAbc);
    start();
    std::vector<std::optional<long>> numbers;
    // "ABC" shows that letter case counts, and the empty entry that OK with nothing typed is
    // refused like any other wrong one.
    for (const wchar_t* wrong : {L"abd", L"", L"ABC"}) {
        numbers.push_back(expectStartupPrompt(wrong));
        expectBox("密码错误，请重输！", Icon::Error);
    }
    // The right one typed on the keyboard, Enter for OK.
    const InputBoxInfo box = nextInputBox();
    numbers.push_back(StartupNumber(box.title));
    FocusControl(box.window, EntryOf(box.window));
    // Typed keys go to the window in front, so typing must wait until the box is there.
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box.window; }));
    TypeText(L"abc");
    // Enter before all three letters have arrived would submit a shorter, wrong entry.
    ASSERT_TRUE(WaitUntil([&] { return WindowText(EntryOf(box.window)).size() == 3; }));
    PressKeys({VK_RETURN});
    EXPECT_TRUE(mainWindow());
    EXPECT_TRUE(run.exists(L"orbelsoft1.mdb"));
    // A new number for each attempt: four equal draws would be a one-in-2^45 chance.
    EXPECT_FALSE(numbers[0] == numbers[1] && numbers[1] == numbers[2] && numbers[2] == numbers[3]);
}

TEST_F(Password, CancelAtStartEndsWithZeroBeforeTheDatabaseIsOpened) {
    // The digest of the right password with its letters raised, "3cd2" becoming "3CD2": entering
    // "abc" is still refused, so the stored text is compared with case.
    std::wstring upper_case = kDigestAbc;
    for (wchar_t& c : upper_case) c = static_cast<wchar_t>(::towupper(c));
    const struct {
        const char* name;
        std::wstring stored;
        std::vector<std::wstring> entries_before_cancel;
    } cases[] = {
        {"at once", kDigestAbc, {}},
        {"an upper-case digest never matches", upper_case, {L"abc"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StorePassword(c.stored);
        // A folder of its own for each case, so that a database file found at the end can only
        // come from this start.
        run = RunDirectory(TestName() + std::to_wstring(index++));
        start();
        for (const std::wstring& entry : c.entries_before_cancel) {
            expectStartupPrompt(entry);
            expectBox("密码错误，请重输！", Icon::Error);
        }
        expectStartupPrompt(std::nullopt);
        EXPECT_EQ(program->waitForExit(), 0u);
        EXPECT_FALSE(run.exists(L"orbelsoft1.mdb"));
        EXPECT_EQ(StoredPassword(), c.stored);
    }
}

// The advertisement box asks for its page only once the start has got past the login.
TEST_F(Password, NoAdvertisementIsFetchedBeforeTheLoginIsPassed) {
    testhttp::HttpTestServer ads;
    ASSERT_TRUE(ads.listening());
    const std::string page = ads.address("/REDARID/flash.htm");
    ads.serve("/REDARID/flash.htm", "<html><body>ad</body></html>");
    StorePassword(kDigestAbc);

    // Started directly, because start() has no way to pass the page's address.
    program.emplace(run, std::nullopt, page);
    const InputBoxInfo prompt = nextInputBox();
    EXPECT_FALSE(ads.waitForRequests(1, 3s));  // while the prompt holds the start
    press(prompt, IDCANCEL);
    EXPECT_EQ(program->waitForExit(), 0u);
    // Looked at again after the exit, so that a request made while the program was closing would
    // be noticed too.
    EXPECT_TRUE(ads.requests().empty());

    // The counterpart with the right password: the request does arrive, so the silence above was
    // due to the prompt and not to an unreachable server.
    program.emplace(run, std::nullopt, page);
    answer(nextInputBox(), L"abc");
    EXPECT_TRUE(ads.waitForRequests(1));
    closeProgram();
}

TEST_F(Password, TheDialogueSetsAndChangesThePasswordAndRestartsAfterAWrongEntry) {
    start();
    ASSERT_TRUE(mainWindow());
    // F4 opens it; no password yet, so no old one is asked for.
    ::SetForegroundWindow(mainWindow());
    WaitUntil([&] { return ::GetForegroundWindow() == mainWindow(); });
    PressKeys({VK_F4});
    expectInputBox("设置密码-新密码创建", "请输入您的新密码。（输入空格将取消密码！）", L"abc");
    expectInputBox("设置密码-新密码验证", "请输入您的新密码（二次验证）。", L"abc");
    expectBox("密码修改完毕！", Icon::Information);
    EXPECT_EQ(StoredPassword(), kDigestAbc);

    openDialogue();
    // A wrong old password leads back to the same question; the new password is not asked for
    // until the old one is right.
    expectInputBox("设置密码-旧密码验证", "请输入您的旧密码。", L"xyz");
    expectBox("密码错误！", Icon::Error);
    expectInputBox("设置密码-旧密码验证", "请输入您的旧密码。", L"abc");
    expectInputBox("设置密码-新密码创建", "请输入您的新密码。（输入空格将取消密码！）", L"message digest");
    // One character more than the first entry. The mismatch starts the dialogue over from the old
    // password, and the stored digest stays that of "abc" until both entries agree.
    expectInputBox("设置密码-新密码验证", "请输入您的新密码（二次验证）。", L"message digest!");
    expectBox("两次输入不一样，请重新设置!", Icon::Error);
    EXPECT_EQ(StoredPassword(), kDigestAbc);
    expectInputBox("设置密码-旧密码验证", "请输入您的旧密码。", L"abc");
    expectInputBox("设置密码-新密码创建", "请输入您的新密码。（输入空格将取消密码！）", L"message digest");
    expectInputBox("设置密码-新密码验证", "请输入您的新密码（二次验证）。", L"message digest");
    expectBox("密码修改完毕！", Icon::Information);
    EXPECT_EQ(StoredPassword(), kDigestMessageDigest);

    openDialogue();
    // Cancel at the first question ends the dialogue silently: no message, no further box and the
    // digest unchanged.
    press(nextInputBox(), IDCANCEL);
    expectNothingShown();
    EXPECT_EQ(StoredPassword(), kDigestMessageDigest);
}

TEST_F(Password, AnEntryOfSpacesOnlyRemovesThePassword) {
    start();
    ASSERT_TRUE(mainWindow());
    // ASCII spaces, the ideographic space U+3000 and an empty entry all count as blank. The
    // removal follows at once, without the second entry that a new password needs.
    for (const std::wstring& spaces : {std::wstring(L"   "), std::wstring(L"\u3000"), std::wstring()}) {
        SCOPED_TRACE(Utf8FromWide(L"[" + spaces + L"]"));
        StorePassword(kDigestAbc);  // read anew by the dialogue: no restart needed
        openDialogue();
        expectInputBox("设置密码-旧密码验证", "请输入您的旧密码。", L"abc");
        expectInputBox("设置密码-新密码创建", "请输入您的新密码。（输入空格将取消密码！）", spaces);
        expectBox("取消密码保护！", Icon::Information);
        EXPECT_FALSE(ReadRawValue());
    }
}

TEST_F(Password, SpacesAroundTwoLettersAreKeptInThePasswordForTheNextStart) {
    start();
    ASSERT_TRUE(mainWindow());
    openDialogue();
    expectInputBox("设置密码-新密码创建", "请输入您的新密码。（输入空格将取消密码！）", L" ab ");
    // The second entry without its spaces passes as equal to the first, yet the digest stored is
    // that of the first entry, " ab " with both spaces.
    expectInputBox("设置密码-新密码验证", "请输入您的新密码（二次验证）。", L"ab");
    expectBox("密码修改完毕！", Icon::Information);
    EXPECT_EQ(StoredPassword(), kDigestSpacedAb);
    closeProgram();

    start();
    // The prompt compares more strictly than the dialogue's second entry: "ab" is refused here,
    // and only the text with its spaces opens the program.
    expectStartupPrompt(L"ab");
    expectBox("密码错误，请重输！", Icon::Error);
    expectStartupPrompt(L" ab ");
    EXPECT_TRUE(mainWindow());
}

}  // namespace
}  // namespace uitest
