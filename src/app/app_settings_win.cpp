/*
 * Reads and writes settings through the Windows profile functions, converting at the call:
 * sections, keys and values are code page 936, while the file path is UTF-8.
 */
#include <windows.h>

#include "app/profile_settings.h"
#include "win32/wide_text.h"

namespace app {
namespace {
constexpr DWORD kReadBufferSize = 10240;  // longer values are cut to fit
}

std::string ProfileSettings::readText(std::string_view section, std::string_view key,
                                      std::optional<std::string_view> default_text) {
    std::wstring buffer(kReadBufferSize, L'\0');
    // The returned length leaves out the terminating null, so the resize below keeps just the
    // value. An absent default is passed as empty text.
    const DWORD length = ::GetPrivateProfileStringW(
        win32::WideFromGbk(section).c_str(), win32::WideFromGbk(key).c_str(),
        win32::WideFromGbk(default_text.value_or("")).c_str(), buffer.data(), kReadBufferSize,
        win32::WideFromUtf8(config_file_).c_str());
    buffer.resize(length);
    return win32::GbkFromWide(buffer);
}

bool ProfileSettings::writeText(std::string_view section, std::string_view key, std::string_view value) {
    // The value pointer is never null, which would delete the key; an empty value is written as
    // such.
    return ::WritePrivateProfileStringW(win32::WideFromGbk(section).c_str(), win32::WideFromGbk(key).c_str(),
                                        win32::WideFromGbk(value).c_str(),
                                        win32::WideFromUtf8(config_file_).c_str()) != 0;
}

}  // namespace app
