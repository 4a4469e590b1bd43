#include "ui_driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include <thread>

#include "http_test_server.h"

namespace uitest {
namespace {

constexpr char kQuietAdPagePath[] = "/REDARID/flash.htm";

constexpr int kMessageBoxTextId = 0xFFFF;
// Windows gives the icon of a message box the id 0x14, Wine 0x440.
constexpr int kMessageBoxIconIds[] = {0x14, 0x440};

}  // namespace

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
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

namespace {

// A message box has its title or its text once it is set up.
bool HasText(HWND box) {
    return !WindowText(box).empty() || !WindowText(::GetDlgItem(box, kMessageBoxTextId)).empty();
}

// Announces version 2.3, the program's own: no offer, no message; and serves an empty
// advertisement page. Started at first use and left running until the test program ends.
testhttp::HttpTestServer& QuietServer() {
    static testhttp::HttpTestServer* const server = [] {
        auto* quiet = new testhttp::HttpTestServer;
        quiet->serve(testhttp::kUpdateManifestPath, testhttp::UpdateManifest("2.3"));
        quiet->serve(kQuietAdPagePath, "<html><body></body></html>");
        return quiet;
    }();
    return *server;
}

void PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

struct WindowsOfProcess {
    DWORD process_id;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowsOfProcess*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id && ::IsWindowVisible(window)) search->windows.push_back(window);
    return TRUE;
}

HWND IconControl(HWND box) {
    for (int id : kMessageBoxIconIds)
        if (HWND icon = ::GetDlgItem(box, id); icon && ::IsWindowVisible(icon)) return icon;
    return nullptr;
}

// Whether the box was given an icon to show (a box without one keeps its icon control).
bool HasIcon(HWND box) {
    HWND icon = IconControl(box);
    return icon && SendAndWait(icon, STM_GETICON, 0, 0) != 0;
}

MessageBoxInfo::Icon ReadIcon(HWND box, const std::vector<int>& buttons) {
    HWND icon = IconControl(box);
    if (!icon) return MessageBoxInfo::Icon::None;
    // The icon's handle belongs to the other process; tell the kinds apart by colour.
    RECT bounds;
    ::GetWindowRect(icon, &bounds);
    HDC screen = ::GetDC(nullptr);
    long red = 0, green = 0, blue = 0, counted = 0;
    for (int y = bounds.top; y < bounds.bottom; y += 2) {
        for (int x = bounds.left; x < bounds.right; x += 2) {
            const COLORREF c = ::GetPixel(screen, x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            const int spread = std::max({r, g, b}) - std::min({r, g, b});
            if (c == CLR_INVALID || spread < 60) continue;  // greys, white, outline
            red += r, green += g, blue += b, ++counted;
        }
    }
    ::ReleaseDC(nullptr, screen);
    if (counted == 0) return MessageBoxInfo::Icon::None;
    if (red > blue * 2 && green * 2 < red * 1) return MessageBoxInfo::Icon::Error;
    if (red > blue && green > blue) return MessageBoxInfo::Icon::Warning;
    const bool yes_no = std::find(buttons.begin(), buttons.end(), IDYES) != buttons.end();
    return yes_no ? MessageBoxInfo::Icon::Question : MessageBoxInfo::Icon::Information;
}

}  // namespace

std::wstring ModuleFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, std::source_location where) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "waited %lld ms in vain at %s:%u\n", static_cast<long long>(timeout.count()),
                         where.file_name(), static_cast<unsigned>(where.line()));
            return false;
        }
        PumpMessages();
        std::this_thread::sleep_for(15ms);
    }
}

RunDirectory::RunDirectory(const std::wstring& test_name) {
    const std::wstring runs = ModuleFolder() + L"\\ui-runs";
    ::CreateDirectoryW(runs.c_str(), nullptr);
    path_ = runs + L"\\" + test_name;
    RemoveTree(path_);
    ::CreateDirectoryW(path_.c_str(), nullptr);
    ::CopyFileW((ModuleFolder() + L"\\tessaro.exe").c_str(), file(L"tessaro.exe").c_str(), FALSE);
}

RunDirectory RunDirectory::Existing(const std::wstring& folder) {
    RunDirectory directory;
    directory.path_ = folder;
    return directory;
}

bool RunDirectory::exists(const std::wstring& name) const {
    return ::GetFileAttributesW(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::uint64_t> RunDirectory::size(const std::wstring& name) const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(file(name).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void RunDirectory::writeFile(const std::wstring& name, const std::string& bytes) const {
    HANDLE handle = ::CreateFileW(file(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(handle);
}

std::string RunDirectory::readFile(const std::wstring& name) const {
    HANDLE handle = ::CreateFileW(file(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::string bytes(::GetFileSize(handle, nullptr), '\0');
    DWORD read = 0;
    ::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(handle);
    bytes.resize(read);
    return bytes;
}

void RunDirectory::writeSetting(const std::string& section, const std::string& key, const std::string& value) const {
    ::WritePrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), Wide(value).c_str(),
                                 file(L"config.ini").c_str());
}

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
        process_ = info.hProcess;
        process_id_ = info.dwProcessId;
    }
}

Program::~Program() {
    kill();
    if (process_) ::CloseHandle(process_);
}

bool Program::running() const { return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Program::waitForExit(std::chrono::milliseconds timeout) {
    if (!process_) return std::nullopt;
    if (!WaitUntil([&] { return !running(); }, timeout)) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return code;
}

void Program::kill() {
    if (running()) {
        ::TerminateProcess(process_, 99);
        // Gone before the next start: a program still ending keeps its single-instance
        // mark, and the next one would end at once as a second instance.
        ::WaitForSingleObject(process_, static_cast<DWORD>(kDefaultTimeout.count() * 1000));
    }
}

std::vector<HWND> VisibleWindowsOf(DWORD process_id) {
    WindowsOfProcess search{process_id, {}};
    ::EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

std::vector<HWND> Program::visibleWindows() const { return VisibleWindowsOf(process_id_); }

HWND Program::waitForMainWindow(std::chrono::milliseconds timeout) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND window : visibleWindows())
                if (ClassName(window) == L"TessaroMainWindow") found = window;
            return found != nullptr;
        },
        timeout);
    if (!found) describeWhyNoMainWindow();
    // Without a system tray on the display, Wine shows tray icons in a window of its own,
    // which takes the activation when one of the program's windows closes. Closed, it
    // stays hidden for the rest of the session; the icons still work.
    if (found) {
        if (HWND wine_tray = ::FindWindowW(L"__winex11_standalone_tray", nullptr); wine_tray && ::IsWindowVisible(wine_tray))
            ::SendMessageW(wine_tray, WM_CLOSE, 0, 0);
    }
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
                if (IsMessageBox(window) && HasText(window)) found = window;
            return found != nullptr;
        },
        timeout);
    if (!found) return std::nullopt;
    return ReadMessageBox(found);
}

HWND Program::focusedWindow() const {
    HWND main = waitForMainWindow(0ms);
    return main ? FocusedControl(main) : nullptr;
}

int RunDirectory::runCardsTool(const std::vector<std::wstring>& arguments) const {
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

bool IsMessageBox(HWND window) { return ClassName(window) == L"#32770" && ::GetDlgItem(window, kMessageBoxTextId); }

MessageBoxInfo ReadMessageBox(HWND window) {
    MessageBoxInfo box;
    box.window = window;
    box.title = WindowText(window);
    box.text = WindowText(::GetDlgItem(window, kMessageBoxTextId));
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        HWND button = ::GetDlgItem(window, id);
        if (button && ::IsWindowVisible(button)) box.buttons.push_back(id);
    }
    // A box with an icon is let paint before the icon is looked at.
    if (HasIcon(window)) WaitUntil([&] { return ReadIcon(window, box.buttons) != MessageBoxInfo::Icon::None; });
    box.icon = ReadIcon(window, box.buttons);
    return box;
}

void AnswerMessageBox(const MessageBoxInfo& box, int button_id) {
    ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box.window, button_id)));
}

LRESULT SendAndWait(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL,
                          static_cast<UINT>(std::chrono::milliseconds(kDefaultTimeout).count()), &result);
    return static_cast<LRESULT>(result);
}

// WM_GETTEXT, not GetWindowText: the latter cannot read another process's edit boxes.
std::wstring WindowText(HWND window) {
    if (!window) return {};
    const auto length = static_cast<std::size_t>(SendAndWait(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<std::size_t>(
        SendAndWait(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, length));
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256];
    const int length = ::GetClassNameW(window, name, 256);
    return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

namespace {

// The X keysym name of a modifier key.
std::wstring KeysymName(WORD key) {
    switch (key) {
        case VK_MENU: return L"alt";
        case VK_CONTROL: return L"ctrl";
        default: return L"shift";
    }
}

bool IsModifier(WORD key) { return key == VK_MENU || key == VK_CONTROL || key == VK_SHIFT; }

// Runs `script` (a shell command line using xdotool) and returns what it wrote into the
// file named by $DONE, once it is complete; nothing where there is no X server to ask
// (Windows) or no xdotool. Wine cannot wait for a Unix process, so the script leaves its
// answer behind in a file that appears whole (written, then renamed).
std::optional<std::string> RunXdotool(const std::wstring& script) {
    static const bool available = [] {
        wchar_t display[256];
        return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr &&
               ::GetEnvironmentVariableW(L"DISPLAY", display, 256) > 0 &&
               ::GetFileAttributesW(L"Z:\\usr\\bin\\xdotool") != INVALID_FILE_ATTRIBUTES &&
               ::GetFileAttributesW(L"Z:\\bin\\sh") != INVALID_FILE_ATTRIBUTES;
    }();
    if (!available) return std::nullopt;
    static int runs = 0;
    const std::wstring done = L"/tmp/tessaro-keys-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++runs);
    std::wstring done_dos = L"Z:" + done;
    std::replace(done_dos.begin(), done_dos.end(), L'/', L'\\');
    std::wstring command = L"/bin/sh -c \"DONE=" + done + L"; X=/usr/bin/xdotool; " + script + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return std::nullopt;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    if (!WaitUntil([&] { return ::GetFileAttributesW(done_dos.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        return std::nullopt;
    std::string answer;
    if (std::FILE* file = _wfopen(done_dos.c_str(), L"rb")) {
        char buffer[64];
        answer.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    ::DeleteFileW(done_dos.c_str());
    return answer;
}

// Holds `names` down in the X server, but only where the X focus is on a window of Wine's
// (they carry _NET_WM_PID): elsewhere no Wine program would hear of them. The closing
// query is a round trip, so the X server has taken the keys when this returns true.
bool HoldInX(const std::wstring& names) {
    const auto answer = RunXdotool(
        L"if $X getwindowfocus -f getwindowpid >/dev/null 2>&1; then $X keydown" + names +
        L" getmouselocation >/dev/null; echo held >$DONE.new; else : >$DONE.new; fi; mv $DONE.new $DONE");
    return answer && answer->starts_with("held");
}

void ReleaseInX(const std::wstring& names) {
    RunXdotool(L"$X keyup" + names + L" getmouselocation >/dev/null; : >$DONE");
}

bool AllDown(const std::vector<WORD>& keys, bool down) {
    return std::ranges::all_of(keys, [&](WORD key) { return (::GetAsyncKeyState(key) < 0) == down; });
}

void SendKeys(const std::vector<WORD>& keys, bool up) {
    if (keys.empty()) return;
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        if (up) input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

// Under Wine, the modifiers of a combination are held down in the X server while the
// combination goes in. Wine brings its modifier state in line with the X server's whenever
// one of its windows gains the focus or the pointer; a modifier that only SendInput pressed
// is unknown there, so such an event handled between the modifier and the key would let
// the modifier go, and Alt+P would reach the window in front as a plain "p".
// A key held in X reaches Wine's input queue only when the program with the X focus next
// reads its X events, which a busy program does late; so the other keys wait until Wine
// has the modifiers down (a late Alt would otherwise land inside the menu that Alt+M has
// just opened, and close it). Their release also goes in through SendInput: the window
// that had the X focus may be gone by then (Ctrl+F12 hides it) and never hear of it, and a
// second release changes nothing. The other keys go in through SendInput, which reaches
// the window in front wherever the X focus lies.
void PressKeys(const std::vector<WORD>& virtual_keys) {
    std::vector<WORD> modifiers, others;
    for (WORD key : virtual_keys) (IsModifier(key) ? modifiers : others).push_back(key);
    std::wstring names;
    for (WORD key : modifiers) names += L" " + KeysymName(key);
    const bool held_in_x = !modifiers.empty() && HoldInX(names);
    // Should Wine never hear of them (the program with the X focus is stuck), they go in here.
    if (!held_in_x || !WaitUntil([&] { return AllDown(modifiers, true); })) SendKeys(modifiers, false);
    SendKeys(others, false);
    SendKeys(std::vector<WORD>(others.rbegin(), others.rend()), true);
    if (held_in_x) ReleaseInX(names);
    SendKeys(std::vector<WORD>(modifiers.rbegin(), modifiers.rend()), true);
}

std::optional<std::wstring> ClipboardText() {
    if (!::OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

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
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size))
        return std::nullopt;
    return std::wstring(value);
}

void RemoveUserRegistryValue(const std::wstring& key, const std::wstring& name) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &handle)) return;
    ::RegDeleteValueW(handle, name.c_str());
    ::RegCloseKey(handle);
}

std::wstring Wide(const std::string& gbk) {
    if (gbk.empty()) return {};
    const int length = ::MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
    return wide;
}

}  // namespace uitest

namespace uitest {
namespace {


}  // namespace

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

RemoteBuffer::RemoteBuffer(HWND window, std::size_t size) {
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (process_) address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
    if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) ::CloseHandle(process_);
}

bool RemoteBuffer::write(std::size_t offset, const void* data, std::size_t size) const {
    return address_ && ::WriteProcessMemory(process_, at(offset), data, size, nullptr);
}

bool RemoteBuffer::read(std::size_t offset, void* data, std::size_t size) const {
    return address_ && ::ReadProcessMemory(process_, at(offset), data, size, nullptr);
}

HWND Control(HWND window, int id) { return ::GetDlgItem(window, id); }

HWND FocusedControl(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool SelectListViewRow(HWND list, int row) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    RemoteBuffer remote(list, sizeof item);
    if (!remote.write(0, &item, sizeof item)) return false;
    return ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.address())) != 0;
}

bool IsEnabled(HWND control) { return ::IsWindowEnabled(control) != FALSE; }

bool IsShown(HWND control) { return (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

RECT ClientBounds(HWND control) {
    RECT bounds{};
    ::GetWindowRect(control, &bounds);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

std::vector<std::vector<std::wstring>> ListViewRows(HWND list, int columns) {
    constexpr std::size_t kTextChars = 512;
    RemoteBuffer buffer(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    std::vector<std::vector<std::wstring>> rows;
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring>& cells = rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.cchTextMax = kTextChars;
            item.pszText = reinterpret_cast<wchar_t*>(buffer.at(sizeof(LVITEMW)));
            buffer.write(0, &item, sizeof item);
            const auto length = static_cast<std::size_t>(
                ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.address())));
            std::wstring text(std::min(length, kTextChars - 1), L'\0');
            buffer.read(sizeof(LVITEMW), text.data(), text.size() * sizeof(wchar_t));
            cells.push_back(text);
        }
    }
    return rows;
}

int ListViewSelectedRow(HWND list) {
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

RECT ListViewRowBounds(HWND list, int row) {
    RemoteBuffer buffer(list, sizeof(RECT));
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    buffer.write(0, &bounds, sizeof bounds);
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.address()));
    buffer.read(0, &bounds, sizeof bounds);
    return bounds;
}

// The move and the clicks go in one batch with absolute coordinates, so they land where
// meant even when the cursor was last put somewhere by another program.
void ClickAt(HWND window, POINT client_point, MouseButton button, int clicks) {
    // A click activates the window it lands on; without a window manager Wine does not
    // always do so itself, so keys pressed next would go nowhere.
    HWND top = ::GetAncestor(window, GA_ROOT);
    if (::GetForegroundWindow() != top) {
        ::SetForegroundWindow(top);
        WaitUntil([&] { return ::GetForegroundWindow() == top; });
    }
    ::ClientToScreen(window, &client_point);
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = static_cast<LONG>((client_point.x * 65536LL + width / 2) / width);
    move.mi.dy = static_cast<LONG>((client_point.y * 65536LL + height / 2) / height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    std::vector<INPUT> inputs{move};
    const DWORD down = button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    const DWORD up = button == MouseButton::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
    for (int i = 0; i < clicks; ++i) {
        for (DWORD flags : {down, up}) {
            INPUT click = move;
            click.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            inputs.push_back(click);
        }
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Click(HWND control) {
    RECT client{};
    ::GetClientRect(control, &client);
    ClickAt(control, {(client.right - client.left) / 2, (client.bottom - client.top) / 2});
}

void ClickLink(HWND link) {
    RECT client{};
    ::GetClientRect(link, &client);
    ClickAt(link, {8, (client.bottom - client.top) / 2});
}

void ClickListRow(HWND list, int row, MouseButton button, int clicks) {
    const RECT bounds = ListViewRowBounds(list, row);
    // Inside the first column, clear of the grid lines.
    ClickAt(list, {bounds.left + 20, (bounds.top + bounds.bottom) / 2}, button, clicks);
}

void TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (wchar_t character : text) {
        for (DWORD flags : {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = character;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void FocusControl(HWND window, HWND control) {
    ::SetForegroundWindow(window);
    WaitUntil([&] { return ::GetForegroundWindow() == window; });
    Click(control);
}

}  // namespace uitest
