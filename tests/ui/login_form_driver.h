// Drives login_form.exe, the stand-in for another program's login form: starts it with
// its log in a run directory, brings it to the front with a chosen box focused, and
// reads back what each box received.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui_driver.h"

namespace uitest {

class LoginForm {
public:
    struct Options {
        int boxes = 3;
        int advance_after = 0;  // move the focus on after this many characters; 0 never
    };
    // How it looks in a screenshot; empty texts: the plain look of the tests.
    struct Look {
        std::wstring caption;  // the window's title
        std::wstring labels;   // the boxes' labels separated by "|"; with them comes a login button
    };

    LoginForm(const RunDirectory& run_directory, Options options, const Look& look = {});
    ~LoginForm();  // ends the process
    LoginForm(const LoginForm&) = delete;
    LoginForm& operator=(const LoginForm&) = delete;

    // Its window, once shown (nullptr on timeout).
    HWND waitForWindow();
    // Brings the form to the front with `box` (from 1; one more: the login button of the
    // labelled look) focused; false when it is not in front.
    bool activate(int box = 1);

    struct Received {
        std::vector<std::string> boxes;  // the bytes of every posted character message, per box
        bool only_characters_with_zero_key_data = true;
        // Alt+P presses that reached the form as the key P: the system did not take them as
        // the hotkey (see PressKeys), so the program saw nothing.
        int plain_key_presses = 0;
        bool operator==(const Received&) const = default;
    };
    Received received() const;
    // Waits until the boxes hold exactly `expected`; false on timeout (then compare received()).
    bool waitForBoxes(const std::vector<std::string>& expected, std::chrono::milliseconds timeout = kDefaultTimeout) const;
    // Presses Alt+P and waits until the boxes hold exactly `expected`. A press that reached
    // the form as the key P instead of the hotkey is pressed again; false on timeout.
    bool typeWithHotkey(const std::vector<std::string>& expected) const;

private:
    const RunDirectory& run_directory_;
    std::wstring log_name_;
    int box_count_;
    HANDLE process_ = nullptr;
    DWORD process_id_ = 0;
    HWND window_ = nullptr;
};

// Alt+P through SendInput, as the user presses it.
void PressTypingHotkey();

}  // namespace uitest
