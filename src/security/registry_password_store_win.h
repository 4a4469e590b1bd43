// RegistryPasswordStore: the login password digest as a text value of the current
// user's registry. Installations already keep their digests there, in this form: a
// REG_SZ under HKEY_CURRENT_USER "software\dirav aruder\tsro", value "pw", written with
// its terminating zero; the key is created by the first write. Only REG_SZ counts as
// text: a missing value, an empty text or a value of another type is no password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "security/password_guard.h"

namespace security {

class RegistryPasswordStore final : public PasswordStore {
public:
    static constexpr std::wstring_view kKeyPath = L"software\\dirav aruder\\tsro";
    static constexpr std::wstring_view kValueName = L"pw";

    // Another key serves the component tests; the program uses the one above.
    explicit RegistryPasswordStore(std::wstring key_path = std::wstring(kKeyPath),
                                   std::wstring value_name = std::wstring(kValueName))
        : key_path_(std::move(key_path)), value_name_(std::move(value_name)) {}

    std::optional<std::string> read() override;
    [[nodiscard]] bool write(std::string_view digest) override;
    [[nodiscard]] bool remove() override;

private:
    std::wstring key_path_;
    std::wstring value_name_;
};

}  // namespace security
