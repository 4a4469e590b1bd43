#include "driver_input.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "driver_boxes_and_lists.h"

namespace uitest {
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
