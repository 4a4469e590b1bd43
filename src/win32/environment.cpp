/*
 * Asks for the value's size, then its text, and falls back to the built-in text if either step
 * fails.
 */
#include "win32/environment.h"

#include <windows.h>

#include "win32/wide_text.h"

namespace win32 {

std::string SettingFromEnvironment(const wchar_t* variable, std::string_view built_in) {
    const DWORD size = ::GetEnvironmentVariableW(variable, nullptr, 0);  // zero included
    if (size > 1) {
        std::wstring value(size, L'\0');
        const DWORD length = ::GetEnvironmentVariableW(variable, value.data(), size);
        // A length of `size` or more means the value grew between the calls.
        if (length > 0 && length < size) return GbkFromWide({value.data(), length});
    }
    return std::string(built_in);
}

}  // namespace win32
