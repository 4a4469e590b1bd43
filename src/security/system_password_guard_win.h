// SystemPasswordGuard: the login password guard as the program runs it, on the registry
// value, CryptoAPI's MD5, the program's input box in password mode and its message
// boxes, with the numbers of the start-up title drawn from a generator seeded with the
// tick count. Made for one check or one dialogue; it holds nothing of the password.
#pragma once

#include <windows.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "security/password_guard.h"
#include "security/registry_password_store_win.h"

namespace security {

// The masked box every password is typed into; none on Cancel. `owner` may be null.
std::optional<std::string> PasswordInputBox(std::string_view title, std::string_view prompt, HWND owner);

class SystemPasswordGuard {
public:
    // `owner` (may be null) is disabled while an input box is open.
    explicit SystemPasswordGuard(HWND owner);
    SystemPasswordGuard(const SystemPasswordGuard&) = delete;
    SystemPasswordGuard& operator=(const SystemPasswordGuard&) = delete;

    // False: the user cancelled.
    [[nodiscard]] bool verifyAtStartup() { return guard_.verifyAtStartup(); }
    void changePassword() { guard_.changePassword(); }

private:
    class Dialogs final : public PasswordDialogs {
    public:
        explicit Dialogs(HWND owner) : owner_(owner) {}
        std::optional<std::string> askPassword(std::string_view title, std::string_view prompt) override;
        void showError(std::string_view text) override;
        void showInformation(std::string_view text) override;

    private:
        HWND owner_;
    };

    RegistryPasswordStore store_;
    Dialogs dialogs_;
    std::minstd_rand random_engine_;
    std::uniform_int_distribution<int> random_numbers_{0, 32767};
    PasswordGuard guard_;
};

}  // namespace security
