/*
 * Prepares a folder for the program under test, starts the program from it and watches the process
 * from outside. A RunDirectory comes first, since Program starts the executable found in it; files
 * and settings the program should see at start-up have to be written in between. Program points
 * the update check and the advertisement at given addresses or at a local server, then keeps the
 * process handle. Its window searches poll the visible windows until one fits or time runs out,
 * and its destructor ends the process.
 */
#include "driver_program.h"

#include <cstdio>

#include "http_test_server.h"

namespace uitest {
namespace {

constexpr char kQuietAdPagePath[] = "/REDARID/flash.htm";

// Announces version 2.3, the program's own: no offer, no message; and serves an empty
// advertisement page. Started at first use and left running until the test program ends.
testhttp::HttpTestServer& QuietServer() {
    // The initialiser runs once, and both pages are in place before the first caller gets the
    // server. It is never deleted, so no destructor runs for it at exit.
    static testhttp::HttpTestServer* const server = [] {
        auto* quiet = new testhttp::HttpTestServer;
        quiet->serve(testhttp::kUpdateManifestPath, testhttp::UpdateManifest("2.3"));
        quiet->serve(kQuietAdPagePath, "<html><body></body></html>");
        return quiet;
    }();
    return *server;
}

}  // namespace

std::wstring ModuleFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Cuts at the last backslash, so C:\build\tests.exe gives C:\build; callers add their own
    // separator.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// Works depth first, because RemoveDirectoryW takes only an empty folder. The search handle is
// closed before that call, as an open one would keep the folder in use.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // The search also lists the folder itself and its parent; following them would recurse
            // without end or climb out of the tree.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                ::DeleteFileW(child.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
}

RunDirectory::RunDirectory(const std::wstring& test_name) {
    // All runs share this parent folder; creating it again when it exists fails without harm.
    const std::wstring runs = ModuleFolder() + L"\\ui-runs";
    ::CreateDirectoryW(runs.c_str(), nullptr);
    path_ = runs + L"\\" + test_name;
    // Clears what an earlier run under the same name left behind, so two tests running at once
    // need different names.
    RemoveTree(path_);
    ::CreateDirectoryW(path_.c_str(), nullptr);
    ::CopyFileW((ModuleFolder() + L"\\tessaro.exe").c_str(), file(L"tessaro.exe").c_str(), FALSE);
}

// Goes through the private default constructor, so nothing is cleared, created or copied here,
// unlike in the public one.
RunDirectory RunDirectory::Existing(const std::wstring& folder) {
    RunDirectory directory;
    directory.path_ = folder;
    return directory;
}

bool RunDirectory::exists(const std::wstring& name) const {
    // True for a folder of that name as well as for a file.
    return ::GetFileAttributesW(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::uint64_t> RunDirectory::size(const std::wstring& name) const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(file(name).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high part of 1
    // and a low part of 5 give 4294967301.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void RunDirectory::writeFile(const std::wstring& name, const std::string& bytes) const {
    // CREATE_ALWAYS replaces an existing file, so no old bytes remain behind shorter new contents.
    HANDLE handle = ::CreateFileW(file(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(handle);
}

std::string RunDirectory::readFile(const std::wstring& name) const {
    // Sharing for writing lets a file be read that the program still holds open to write, provided
    // the program shares it too.
    HANDLE handle = ::CreateFileW(file(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    // A missing file reads the same as an empty one; exists() tells them apart.
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::string bytes(::GetFileSize(handle, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(handle);
    // Cut to what was really read, so that no padding zeros stay at the end.
    bytes.resize(read);
    return bytes;
}

// The full path matters: given a bare file name, this API would use the Windows folder instead. A
// missing file or section is created.
void RunDirectory::writeSetting(const std::string& section, const std::string& key, const std::string& value) const {
    ::WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                 file(L"config.ini").c_str());
}

// Returns -1 if the tool cannot be started, and 259 (STILL_ACTIVE) if it still runs after two
// minutes.
int RunDirectory::runCardsTool(const std::vector<std::wstring>& arguments) const {
    // The quotes keep paths and arguments with spaces in one piece. Quotes within an argument are
    // not escaped, so arguments must come without them.
    std::wstring command = L"\"" + ModuleFolder() + L"\\tessaro-cards.exe\" --db \"" + file(L"orbelsoft1.mdb") + L"\"";
    for (const std::wstring& argument : arguments) command += L" \"" + argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, path_.c_str(),
                          &startup, &info))
        return -1;
    ::CloseHandle(info.hThread);
    ::WaitForSingleObject(info.hProcess, 120000);
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    ::CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

// The variables are set before CreateProcessW because a child gets its environment when it is
// created. They stay set in the test program, and each new Program overwrites both. value_or
// evaluates its argument in either case, so the quiet server starts even when both addresses are
// given. If the start fails, process_ stays null and running() is false.
Program::Program(const RunDirectory& run_directory, const std::optional<std::string>& update_server,
                 const std::optional<std::string>& ad_page) {
    // Inherited by the program; every start runs the update check and loads the
    // advertisement box, and no test reaches the network.
    ::SetEnvironmentVariableW(L"TESSARO_UPDATE_SERVER", Wide(update_server.value_or(QuietServer().hostAndPort())).c_str());
    ::SetEnvironmentVariableW(L"TESSARO_AD_PAGE", Wide(ad_page.value_or(QuietServer().address(kQuietAdPagePath))).c_str());
    std::wstring command = L"\"" + run_directory.file(L"tessaro.exe") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Started from another current directory: the program must find its files by itself.
    const std::wstring elsewhere = ModuleFolder();
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, elsewhere.c_str(), &startup,
                         &info)) {
        ::CloseHandle(info.hThread);
        // Held until the destructor: the open handle keeps the exit code readable and the process
        // id from being reused.
        process_ = info.hProcess;
        process_id_ = info.dwProcessId;
    }
}

Program::~Program() {
    // Must come before the handle is closed, as kill() waits on it.
    kill();
    if (process_) ::CloseHandle(process_);
}

// A wait of zero only asks for the state: a process handle is signalled once the process has
// ended, and a timeout means that it still runs.
bool Program::running() const { return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// Yields nothing both when the process never started and when it is still running at the end of
// the timeout.
std::optional<DWORD> Program::waitForExit(std::chrono::milliseconds timeout) {
    if (!process_) return std::nullopt;
    if (!WaitUntil([&] { return !running(); }, timeout)) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return code;
}

void Program::kill() {
    // A process that ended by itself keeps its own exit code; one ended here reports 99.
    if (running()) {
        ::TerminateProcess(process_, 99);
        // Gone before the next start: a program still ending keeps its single-instance
        // mark, and the next one would end at once as a second instance.
        ::WaitForSingleObject(process_, static_cast<DWORD>(kDefaultTimeout.count() * 1000));
    }
}

std::vector<HWND> Program::visibleWindows() const { return VisibleWindowsOf(process_id_); }

HWND Program::waitForMainWindow(std::chrono::milliseconds timeout) const {
    HWND found = waitForWindowOfClass(L"TessaroMainWindow", timeout);
    if (!found) describeWhyNoMainWindow();
    // Without a system tray on the display, Wine shows tray icons in a window of its own,
    // which takes the activation when one of the program's windows closes. Closed, it
    // stays hidden for the rest of the session; the icons still work.
    if (found) {
        // Searched among all top-level windows, as this one need not belong to the program.
        // SendMessageW returns only after the close has been handled, so the caller gets the main
        // window afterwards.
        if (HWND wine_tray = ::FindWindowW(L"__winex11_standalone_tray", nullptr); wine_tray && ::IsWindowVisible(wine_tray))
            ::SendMessageW(wine_tray, WM_CLOSE, 0, 0);
    }
    return found;
}

// The condition stores its match in `found`, which stays null on timeout. With several windows of
// the class, the last one listed wins.
HWND Program::waitForWindowOfClass(const std::wstring& class_name, std::chrono::milliseconds timeout) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : visibleWindows())
                if (ClassName(window) == class_name) found = window;
            return found != nullptr;
        },
        timeout);
    return found;
}

// Says what the program shows instead, so that a start that went wrong can be told from
// a slow one in the test's output.
void Program::describeWhyNoMainWindow() const {
    if (!running()) {
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        std::fwprintf(stderr, L"no main window: the program ended with exit code %lu\n", code);
        return;
    }
    std::fwprintf(stderr, L"no main window; the program shows:\n");
    for (HWND window : visibleWindows()) {
        std::wstring line = L"  [" + ClassName(window) + L"] " + WindowText(window);
        // The text is added because the class and title of a message box alone do not say what it
        // reports.
        if (IsMessageBox(window)) line += L" | " + ReadMessageBox(window).text;
        std::fwprintf(stderr, L"%ls\n", line.c_str());
    }
}

std::optional<MessageBoxInfo> Program::waitForMessageBox(std::chrono::milliseconds timeout) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // A box may show before it has its texts: wait for them too.
            for (HWND window : visibleWindows())
                if (IsMessageBox(window) && MessageBoxHasText(window)) found = window;
            return found != nullptr;
        },
        timeout);
    if (!found) return std::nullopt;
    // Read after the wait, not inside its condition, because ReadMessageBox can itself wait for
    // the icon to be painted.
    return ReadMessageBox(found);
}

HWND Program::focusedWindow() const {
    // Looks for the main window without allowing time for it to appear; if there is none, the
    // explanation still goes to stderr.
    HWND main = waitForMainWindow(0ms);
    return main ? FocusedControl(main) : nullptr;
}

// Creates the key if it is missing, or opens it otherwise. The size is in bytes and includes the
// terminator: "abc" is stored as 8 bytes.
void SetUserRegistryText(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    HKEY handle = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr))
        return;
    ::RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(handle);
}

std::optional<std::wstring> UserRegistryText(const std::wstring& key, const std::wstring& name) {
    wchar_t value[1024];
    DWORD size = sizeof value;
    // Accepts only REG_SZ and ensures a terminator. A value of another type, or one longer than
    // 1023 characters, is reported like a missing one.
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size))
        return std::nullopt;
    return std::wstring(value);
}

void RemoveUserRegistryValue(const std::wstring& key, const std::wstring& name) {
    HKEY handle = nullptr;
    // Opened, not created, so removing a value from a missing key leaves no empty key behind.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &handle)) return;
    ::RegDeleteValueW(handle, name.c_str());
    ::RegCloseKey(handle);
}

}  // namespace uitest
