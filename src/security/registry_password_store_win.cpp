/*
 * Keeps the digest as a string value in the current user's part of the registry, converting
 * between the wide text stored there and the GBK text its callers use. A missing value is not a
 * failure: read returns none and remove reports success. The key is created by write if needed,
 * and each method opens what it needs anew, so no handle is held between calls.
 */
#include "security/registry_password_store_win.h"

#include <windows.h>

#include <cwchar>

#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace security {
namespace {

// The value may grow between asking for its size and reading it.
constexpr int kReadAttempts = 3;

}  // namespace

std::optional<std::string> RegistryPasswordStore::read() {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD size = 0;
        // With no buffer this only asks for the size in bytes. The type filter makes a value that
        // is not REG_SZ fail here.
        if (::RegGetValueW(HKEY_CURRENT_USER, key_path_.c_str(), value_name_.c_str(), RRF_RT_REG_SZ, nullptr,
                           nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        // One character to spare beyond the reported size: 32 digits and their zero are 66 bytes,
        // which gives 34 characters.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, key_path_.c_str(), value_name_.c_str(),
                                              RRF_RT_REG_SZ, nullptr, text.data(), &size);
        // The value grew after its size was asked, so start again with the new size; other errors
        // are final.
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return std::nullopt;
        text.resize(std::wcslen(text.c_str()));  // up to the first zero
        if (text.empty()) return std::nullopt;
        return win32::GbkFromWide(text);
    }
    return std::nullopt;
}

bool RegistryPasswordStore::write(std::string_view digest) {
    HKEY raw_key = nullptr;
    // Opens the key if it exists and creates it otherwise.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key_path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                          nullptr, &raw_key, nullptr) != ERROR_SUCCESS)
        return false;
    const win32::RegistryKey key(raw_key);
    const std::wstring text = win32::WideFromGbk(digest);
    // REG_SZ data counts its closing zero: 32 digits take 66 bytes.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.get(), value_name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            bytes) == ERROR_SUCCESS;
}

bool RegistryPasswordStore::remove() {
    HKEY raw_key = nullptr;
    const LSTATUS opened = ::RegOpenKeyExW(HKEY_CURRENT_USER, key_path_.c_str(), 0, KEY_SET_VALUE, &raw_key);
    // Without the key there can be no value, so the removal is already done.
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    const win32::RegistryKey key(raw_key);
    const LSTATUS deleted = ::RegDeleteValueW(key.get(), value_name_.c_str());
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

}  // namespace security
