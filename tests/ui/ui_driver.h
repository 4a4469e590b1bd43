// The end-to-end driver: prepares a fresh run directory, starts tessaro.exe in it, finds
// its windows and message boxes, answers them, sends keys and reads the clipboard. Every
// wait polls a condition until a deadline; nothing sleeps for a fixed time.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <optional>
#include <string>
#include <vector>

namespace uitest {

using namespace std::chrono_literals;
constexpr auto kDefaultTimeout = 60s;  // generous: a loaded machine is slow, a passing test never waits it out

// Polls `condition` every few milliseconds, pumping this thread's messages, until it
// holds or the timeout passes.
// A wait that runs out says where it was, so that a slow or failed run shows what it
// waited for.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kDefaultTimeout,
               std::source_location where = std::source_location::current());

// The folder of the test program, where the build puts tessaro.exe too.
std::wstring ModuleFolder();
// Deletes a folder with everything in it; a missing folder is fine.
void RemoveTree(const std::wstring& folder);

// A fresh, empty folder for one test, with tessaro.exe copied into it.
class RunDirectory {
public:
    explicit RunDirectory(const std::wstring& test_name);
    // A folder that exists already, used as it is (where an installer put the program).
    static RunDirectory Existing(const std::wstring& folder);

    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }

    bool exists(const std::wstring& name) const;
    std::optional<std::uint64_t> size(const std::wstring& name) const;
    void writeFile(const std::wstring& name, const std::string& bytes) const;
    std::string readFile(const std::wstring& name) const;
    // Writes a config.ini value the way the program's settings reader expects it.
    void writeSetting(const std::string& section, const std::string& key, const std::string& value) const;
    // Runs tessaro-cards (built beside the tests) on this folder's card database, as a
    // user would before starting the program; its exit code.
    int runCardsTool(const std::vector<std::wstring>& arguments) const;

private:
    RunDirectory() = default;
    std::wstring path_;
};

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;
    enum class Icon { None, Error, Information, Question, Warning } icon = Icon::None;
    std::vector<int> buttons;  // dialog ids: IDOK, IDCANCEL, IDYES, IDNO, ...
};

class Program {
public:
    // Starts run_directory\tessaro.exe with the run directory as current directory. Its
    // update check asks `update_server` (host:port); by default a quiet local server that
    // announces the program's own version, so start-up goes straight on. Its
    // advertisement box loads `ad_page` (a full address); by default an empty page of
    // the same quiet server.
    explicit Program(const RunDirectory& run_directory, const std::optional<std::string>& update_server = std::nullopt,
                     const std::optional<std::string>& ad_page = std::nullopt);
    ~Program();  // ends the process if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD processId() const { return process_id_; }
    // The window with the keyboard focus on the program's user-interface thread.
    HWND focusedWindow() const;
    bool running() const;
    std::optional<DWORD> waitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
    void kill();

    // The visible top-level windows of the process.
    std::vector<HWND> visibleWindows() const;
    // The main window once it is visible (nullptr on timeout).
    HWND waitForMainWindow(std::chrono::milliseconds timeout = kDefaultTimeout) const;
    // The next message box of the process (none on timeout).
    std::optional<MessageBoxInfo> waitForMessageBox(std::chrono::milliseconds timeout = kDefaultTimeout) const;

private:
    void describeWhyNoMainWindow() const;

    HANDLE process_ = nullptr;
    DWORD process_id_ = 0;
};

// The visible top-level windows of any process, such as an installer the test started.
std::vector<HWND> VisibleWindowsOf(DWORD process_id);

bool IsMessageBox(HWND window);
MessageBoxInfo ReadMessageBox(HWND window);
// Presses one of the box's buttons by its dialog id.
void AnswerMessageBox(const MessageBoxInfo& box, int button_id);

// Sends to a window of another process and waits for its answer, however long a busy
// program takes to get to it (a program still starting counts as hung for
// SMTO_ABORTIFHUNG, whose reads then come back empty); 0 after kDefaultTimeout.
LRESULT SendAndWait(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);

// Presses the keys down in order and releases them in reverse, through SendInput; under
// Wine the modifiers are held in the X server meanwhile (see the definition).
void PressKeys(const std::vector<WORD>& virtual_keys);

std::optional<std::wstring> ClipboardText();

// UTF-8 of a UTF-16 text (the card tool's arguments).
std::string Utf8FromWide(const std::wstring& wide);

// Memory lent by another process, for messages that carry pointers.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, std::size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    void* address() const { return address_; }
    char* at(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool write(std::size_t offset, const void* data, std::size_t size) const;
    bool read(std::size_t offset, void* data, std::size_t size) const;

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

// Controls of another process.
HWND Control(HWND window, int id);
// The control with the keyboard focus in the thread of `window`.
HWND FocusedControl(HWND window);
bool IsEnabled(HWND control);
bool IsShown(HWND control);  // its own visibility, whatever its parent's
// Position relative to the parent's client area.
RECT ClientBounds(HWND control);

// Report-style list views of another process, read through memory lent in it.
std::vector<std::vector<std::wstring>> ListViewRows(HWND list, int columns);
int ListViewSelectedRow(HWND list);
// Makes `row` the only selected and the focused row, as a click would.
bool SelectListViewRow(HWND list, int row);
RECT ListViewRowBounds(HWND list, int row);  // client coordinates of the list

// Real mouse input through SendInput, at a point of a window's client area.
enum class MouseButton { Left, Right };
void ClickAt(HWND window, POINT client_point, MouseButton button = MouseButton::Left, int clicks = 1);
void Click(HWND control);  // the centre, left button
void ClickLink(HWND link);  // on the start of a hyperlink's text
void ClickListRow(HWND list, int row, MouseButton button = MouseButton::Left, int clicks = 1);
// Types the text as the keyboard would, character by character.
void TypeText(const std::wstring& text);
// Brings the window to the front and gives the focus to one of its controls.
void FocusControl(HWND window, HWND control);

// String values of the current user's registry, as another program's set-up would
// leave them. Removing a value that is not there is fine.
void SetUserRegistryText(const std::wstring& key, const std::wstring& name, const std::wstring& value);
std::optional<std::wstring> UserRegistryText(const std::wstring& key, const std::wstring& name);
void RemoveUserRegistryValue(const std::wstring& key, const std::wstring& name);

// UTF-16 of a code page 936 literal (the test sources' literals are code page 936).
std::wstring Wide(const std::string& gbk);

}  // namespace uitest
