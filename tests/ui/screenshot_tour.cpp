// The pictures of the README, taken from the running program: a short tour that stages
// each scene as a user would meet it, driven from outside like the end-to-end tests,
// and saves the window of each scene as a 24-bit BMP file. `make screenshots` runs it
// on a virtual display and turns the files into PNG pictures in docs/screenshots.
//
//   screenshot_tour.exe [FOLDER]     (default: the folder screenshots beside the program)
//
// The data is fixed and made up. Exit code 0 when every picture was saved; otherwise 1,
// with the step that failed on the standard error, and no process of the tour left.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "database_tool_driver.h"
#include "editor_driver.h"
#include "login_form_driver.h"
#include "query_panel_driver.h"
#include "security/registry_password_store_win.h"
#include "ui/dbtool/database_tool_controls.h"
#include "ui/editor/card_editor_controls.h"
#include "ui/main/main_controls.h"
#include "ui_driver.h"
#include "window_capture.h"

namespace {

using namespace uitest;
namespace editor_ids = ui::card_editor_controls;
namespace tool_ids = ui::database_tool_controls;

// A made-up card: letters A to H across the top, rows 1 to 6 down the side.
constexpr char kCardType[] = "网游密保";
const std::wstring kAccount = L"demo_player01";
const std::wstring kSerial = L"2046-8371-5529";
const std::wstring kGrid =
    L"47-82-15-36-90-23-68-51\r\n"
    L"19-64-73-08-55-31-86-42\r\n"
    L"60-27-94-53-12-78-35-09\r\n"
    L"83-41-26-97-64-50-17-72\r\n"
    L"38-75-61-24-89-06-43-93\r\n"
    L"52-10-87-46-33-69-21-58";
// The question of the login and its answer from the grid above.
const std::wstring kCoordinates[] = {L"B3", L"E1", L"G5"};
const std::vector<std::string> kAnswers = {"27", "90", "43"};
// Every value has two digits, so the login form moves on to its next box after two.
constexpr int kDigitsPerValue = 2;

// Two captures this far apart that agree: the window has finished painting.
constexpr auto kSettleGap = 250ms;
constexpr auto kSettleTimeout = 20s;

std::string ReadBytes(const std::wstring& file) {
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The form's labels: one per box, naming the coordinate the login asks for.
std::wstring FormLabels() {
    std::wstring labels;
    for (const std::wstring& coordinate : kCoordinates)
        labels += (labels.empty() ? L"" : L"|") + Wide("坐标 ") + coordinate + Wide("：");
    return labels;
}

// Saves the window once what the screen shows of it has stopped changing.
bool SaveSettledPicture(HWND window, const std::wstring& bmp_file) {
    if (!SaveWindowPicture(window, bmp_file)) return false;
    std::string previous = ReadBytes(bmp_file);
    auto taken = std::chrono::steady_clock::now();
    return WaitUntil(
        [&] {
            if (std::chrono::steady_clock::now() - taken < kSettleGap) return false;
            RECT bounds{};
            if (!::GetWindowRect(window, &bounds) || !SaveScreenPicture(bounds, bmp_file)) return false;
            taken = std::chrono::steady_clock::now();
            std::string current = ReadBytes(bmp_file);
            const bool settled = current == previous;
            previous = std::move(current);
            return settled;
        },
        kSettleTimeout);
}

// A process started by the tour, ended with it when it still runs.
class ChildProcess {
public:
    explicit ChildProcess(std::wstring command) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return;
        ::CloseHandle(info.hThread);
        process_ = info.hProcess;
        id_ = info.dwProcessId;
    }
    ~ChildProcess() {
        if (!process_) return;
        if (running()) {
            ::TerminateProcess(process_, 99);
            ::WaitForSingleObject(process_, 5000);
        }
        ::CloseHandle(process_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    bool running() const { return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    DWORD id() const { return id_; }

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// The installer's window once its first page shows its buttons.
HWND WaitForSetupPage(const ChildProcess& setup) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND window : VisibleWindowsOf(setup.id())) {
            HWND next = ::GetDlgItem(window, IDOK);
            if (ClassName(window) == L"#32770" && next && ::IsWindowVisible(next)) found = window;
        }
        return found != nullptr;
    });
    return found;
}

class Tour {
public:
    explicit Tour(std::wstring folder) : folder_(std::move(folder)) {}

    // Every scene in order; false with failure() naming the step that went wrong.
    bool run() {
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        return installer() && firstStart() && cardEditor() && answer() && typing() && databaseTool() && quit();
    }
    const std::string& failure() const { return failure_; }

private:
    bool fail(std::string message) {
        failure_ = std::move(message);
        return false;
    }
    bool save(HWND window, const wchar_t* name) {
        const std::wstring file = folder_ + L"\\" + name + L".bmp";
        if (!SaveSettledPicture(window, file)) return fail("could not save the picture " + Utf8FromWide(file));
        std::printf("%s\n", Utf8FromWide(file).c_str());
        return true;
    }
    std::wstring boxText() {
        const auto box = program_->waitForMessageBox(0ms);
        return box ? L" (a message box says: " + box->text + L")" : L"";
    }

    // The first page of the installer, which is then cancelled: nothing gets installed.
    bool installer() {
        const std::wstring bin = ModuleFolder();
        const std::wstring setup_file = bin.substr(0, bin.find_last_of(L'\\')) + L"\\package\\tessaro-" +
                                        Wide(build_settings::kVersionText) + L"-setup.exe";
        if (::GetFileAttributesW(setup_file.c_str()) == INVALID_FILE_ATTRIBUTES)
            return fail("no installer at " + Utf8FromWide(setup_file) + " (build the target tessaro_package)");
        ChildProcess setup(L"\"" + setup_file + L"\"");
        if (!setup.started()) return fail("the installer did not start");
        HWND page = WaitForSetupPage(setup);
        if (!page) {
            for (HWND window : VisibleWindowsOf(setup.id()))
                if (IsMessageBox(window)) return fail("the installer says: " + Utf8FromWide(ReadMessageBox(window).text));
            return fail("the installer's first page did not show");
        }
        if (!save(page, L"installer")) return false;

        ::PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(page, IDCANCEL)));
        // It asks whether to quit the set-up.
        HWND question = nullptr;
        WaitUntil([&] {
            for (HWND window : VisibleWindowsOf(setup.id()))
                if (IsMessageBox(window)) question = window;
            return question != nullptr || !setup.running();
        });
        if (question) AnswerMessageBox(ReadMessageBox(question), IDYES);
        if (!WaitUntil([&] { return !setup.running(); })) return fail("the installer did not end when cancelled");
        return true;
    }

    // The empty main window of the first start, with its "立即添加信息" panel.
    bool firstStart() {
        // A login password left in this Wine prefix by a test would ask for itself first.
        RemoveUserRegistryValue(std::wstring(security::RegistryPasswordStore::kKeyPath),
                                std::wstring(security::RegistryPasswordStore::kValueName));
        program_.emplace(run_);
        main_ = program_->waitForMainWindow();
        if (!main_) return fail("the main window did not show" + Utf8FromWide(boxText()));
        if (!WaitUntil([&] { return EmptyStorePanelShown(main_); }))
            return fail("the first start did not show the empty-store panel");
        ::SetForegroundWindow(main_);
        return save(main_, L"first-start");
    }

    // The card editor with the made-up card typed in, under a type made on the way; then saved.
    bool cardEditor() {
        SendCardCommand(main_, EditorCommand::Add);
        HWND editor = WaitForEditor(*program_);
        if (!editor) return fail("the card editor did not open");

        ClickControl(editor, editor_ids::新建类型.id);
        HWND input = WaitForInputBox(*program_);
        if (!input) return fail("the input box for a new type did not open");
        HWND entry = ::FindWindowExW(input, nullptr, L"Edit", nullptr);
        ::SendMessageW(entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(kCardType).c_str()));
        ClickControl(input, IDOK);
        if (!AnswerNextBox(*program_)) return fail("no message after the new type");
        if (ComboSelection(editor, editor_ids::类型列表.id) != 0) return fail("the new type is not selected");

        SetControlText(editor, editor_ids::密保帐号.id, kAccount);
        SetControlText(editor, editor_ids::密保序列号.id, kSerial);
        SetControlText(editor, editor_ids::密保卡内容.id, kGrid);
        if (!save(editor, L"card-editor")) return false;

        ClickControl(editor, editor_ids::添加密保卡.id);
        const auto added = AnswerNextBox(*program_);
        if (!added || added->text != Wide("密保卡添加成功。"))
            return fail("the card was not added" + (added ? ": " + Utf8FromWide(added->text) : std::string()));
        if (!WaitUntil([&] { return !::IsWindow(editor) && CardListRows(main_).size() == 1; }))
            return fail("the editor did not close, or the list does not show the new card");
        return true;
    }

    // The card selected and the question of a login answered.
    bool answer() {
        panel_.emplace(main_);
        if (!panel_->selectCard(0)) return fail("selecting the card did not load it into the query panel");
        const std::wstring result = ResultText(Wide(kAnswers[0]), Wide(kAnswers[1]), Wide(kAnswers[2]));
        if (!panel_->query(kCoordinates[0], kCoordinates[1], kCoordinates[2], result))
            return fail("the query did not answer " + Utf8FromWide(result) + "; the panel shows " +
                        Utf8FromWide(panel_->resultText()) + Utf8FromWide(boxText()));
        return save(main_, L"answer");
    }

    // Another program's login form after three presses of Alt+P, one value each.
    bool typing() {
        if (panel_->fullInputTicked()) panel_->clickFullInput();
        if (panel_->fullInputTicked()) return fail("full-input mode did not switch off");
        LoginForm form(run_, {.boxes = 3, .advance_after = kDigitsPerValue},
                       {.caption = Wide("示例游戏 - 登录验证"), .labels = FormLabels()});
        if (!form.activate(1)) return fail("the login form did not come to the front");
        std::vector<std::string> expected(3);
        for (std::size_t value = 0; value < kAnswers.size(); ++value) {
            expected[value] = kAnswers[value];
            if (!form.typeWithHotkey(expected))
                return fail("Alt+P did not type " + kAnswers[value] + " into box " + std::to_string(value + 1));
        }
        // The user's next step: the focus on the login button, where no caret blinks.
        if (!form.activate(static_cast<int>(kAnswers.size()) + 1)) return fail("the login form lost the front");
        return save(form.waitForWindow(), L"alt-p-login-form");
    }

    // The database tool after a backup.
    bool databaseTool() {
        HWND tool = OpenDatabaseTool(*program_, main_);
        if (!tool) return fail("the database tool did not open");
        ::SetForegroundWindow(tool);
        ClickControl(tool, tool_ids::按钮2.id);
        const auto done = AnswerNextBox(*program_);
        if (!done || done->text != Wide("数据库备份完毕！"))
            return fail("the backup did not finish" + (done ? ": " + Utf8FromWide(done->text) : std::string()));
        if (!WaitUntil([&] { return ReadDatabaseToolLines(tool).backup == Wide("数据库备份：已备份"); }))
            return fail("the tool does not show the backup");
        if (!save(tool, L"database-tool")) return false;
        ClickControl(tool, tool_ids::按钮3.id);
        if (!WaitUntil([&] { return !::IsWindow(tool); })) return fail("the database tool did not close");
        return true;
    }

    bool quit() {
        ::PostMessageW(main_, WM_CLOSE, 0, 0);
        if (program_->waitForExit() != 0u) return fail("the program did not end cleanly");
        return true;
    }

    std::wstring folder_;
    std::string failure_;
    RunDirectory run_{L"screenshot-tour"};
    std::optional<Program> program_;
    HWND main_ = nullptr;
    std::optional<QueryPanelDriver> panel_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring folder = argc > 1 ? argv[1] : ModuleFolder() + L"\\screenshots";
    Tour tour(folder);
    if (tour.run()) return 0;
    std::fprintf(stderr, "screenshot tour: %s\n", tour.failure().c_str());
    return 1;
}
