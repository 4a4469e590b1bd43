/*
 * Connects the password guard to the real machine: guard_ gets the registry store, the MD5
 * function, a random source and Dialogs, through which it reaches the user.
 */
#include "security/system_password_guard_win.h"

#include "security/md5_digest_win.h"
#include "win32/input_box.h"
#include "win32/message_box.h"

namespace security {

std::optional<std::string> PasswordInputBox(std::string_view title, std::string_view prompt, HWND owner) {
    // The order changes here: win32::InputBox takes the prompt before the title.
    return win32::InputBox(prompt, title, win32::InputMode::Password, owner);
}

// guard_ is declared last, so it is built after the members handed to it and destroyed before
// them. The lambda captures this, so the object must stay where it was built.
SystemPasswordGuard::SystemPasswordGuard(HWND owner)
    : dialogs_(owner),
      random_engine_(::GetTickCount()),
      guard_(store_, dialogs_, Md5Hex, [this] { return random_numbers_(random_engine_); }) {}

std::optional<std::string> SystemPasswordGuard::Dialogs::askPassword(std::string_view title,
                                                                     std::string_view prompt) {
    return PasswordInputBox(title, prompt, owner_);
}

void SystemPasswordGuard::Dialogs::showError(std::string_view text) {
    win32::ShowMessage(text, win32::MessageIcon::Error);
}

void SystemPasswordGuard::Dialogs::showInformation(std::string_view text) {
    win32::ShowMessage(text, win32::MessageIcon::Information);
}

}  // namespace security
