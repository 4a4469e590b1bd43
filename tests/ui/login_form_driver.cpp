/*
 * Starts the form as a child process, tells it on its command line where to log, and judges what
 * reached it by reading that log back. The window is searched for by process id when first needed
 * and then remembered, so activate works without an earlier waitForWindow. Received input is not
 * cached: received() parses the whole log anew, and the waiting methods poll it. The run directory
 * is held by reference and has to outlive the object.
 */
#include "login_form_driver.h"

#include <sstream>

namespace uitest {
namespace {

constexpr UINT kActivate = WM_APP + 1;  // login_form.exe: to the front, wParam = box to focus

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const std::wstring module(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
    return module.substr(0, module.find_last_of(L'\\'));
}

struct WindowSearch {
    DWORD process_id;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->process_id && ::IsWindowVisible(window)) search->found = window;
    // FALSE ends the enumeration, so the first visible window of the process wins.
    return search->found == nullptr;
}

}  // namespace

LoginForm::LoginForm(const RunDirectory& run_directory, Options options, const Look& look)
    : run_directory_(run_directory), log_name_(L"login_form.log"), box_count_(options.boxes) {
    std::wstring command = L"\"" + ProgramFolder() + L"\\login_form.exe\" \"" + run_directory.file(log_name_) +
                           L"\" --boxes " + std::to_wstring(options.boxes) + L" --advance-after " +
                           std::to_wstring(options.advance_after);
    if (!look.caption.empty()) command += L" --caption \"" + look.caption + L"\"";
    if (!look.labels.empty()) command += L" --labels \"" + look.labels + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the mutable buffer. On failure
    // process_ stays null: waitForWindow then gives nullptr at once and the destructor has nothing
    // to end.
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, run_directory.path().c_str(),
                         &startup, &info)) {
        ::CloseHandle(info.hThread);
        process_ = info.hProcess;
        process_id_ = info.dwProcessId;
    }
}

LoginForm::~LoginForm() {
    if (process_ == nullptr) return;
    ::TerminateProcess(process_, 0);
    ::WaitForSingleObject(process_, 10000);
    ::CloseHandle(process_);
}

HWND LoginForm::waitForWindow() {
    if (window_ != nullptr || process_ == nullptr) return window_;
    WaitUntil([&] {
        WindowSearch search{process_id_, nullptr};
        ::EnumWindows(&FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        window_ = search.found;
        return window_ != nullptr;
    });
    return window_;
}

bool LoginForm::activate(int box) {
    HWND window = waitForWindow();
    if (window == nullptr) return false;
    SendAndWait(window, kActivate, static_cast<WPARAM>(box), 0);
    return WaitUntil([&] { return ::GetForegroundWindow() == window; });
}

LoginForm::Received LoginForm::received() const {
    Received result;
    result.boxes.assign(static_cast<std::size_t>(box_count_), std::string());
    std::istringstream lines(run_directory_.readFile(log_name_));
    int box = 0;
    unsigned character = 0;
    unsigned long long key_data = 0;
    // std::hex sticks to the stream, so the box number needs std::dec again: otherwise box 10 on
    // the next line would read as 16. The line "2 41 0" adds 'A' to the second box.
    while (lines >> std::dec >> box >> std::hex >> character >> key_data) {
        if (box < 1 || box > box_count_) continue;
        if ((character == 'p' || character == 'P') && key_data != 0) {
            ++result.plain_key_presses;
            continue;
        }
        result.boxes[static_cast<std::size_t>(box - 1)] += static_cast<char>(character);
        if (character > 0xFF || key_data != 0) result.only_characters_with_zero_key_data = false;
    }
    return result;
}

bool LoginForm::waitForBoxes(const std::vector<std::string>& expected, std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return received().boxes == expected; }, timeout);
}

// Makes at most three presses. `expected` has to differ from what the boxes hold beforehand, or
// the wait could end before the press has any effect.
bool LoginForm::typeWithHotkey(const std::vector<std::string>& expected) const {
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Taken before the press, so that a plain P logged earlier is not mistaken for this one.
        const int plain_before = received().plain_key_presses;
        PressTypingHotkey();
        bool plain = false;
        const bool settled = WaitUntil([&] {
            const Received now = received();
            plain = now.plain_key_presses > plain_before;
            return plain || now.boxes == expected;
        });
        if (!settled) return false;
        if (!plain) return true;
    }
    return false;
}

void PressTypingHotkey() { PressKeys({VK_MENU, 'P'}); }

}  // namespace uitest
