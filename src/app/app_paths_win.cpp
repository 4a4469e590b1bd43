/*
 * Asks Windows for the program file's folder and the temporary folder, and hands both to AppPaths
 * as UTF-8.
 */
#include <windows.h>

#include "app/app_paths.h"
#include "win32/wide_text.h"

namespace app {

AppPaths AppPaths::FromSystem() {
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
        // A length equal to the buffer size means the path was cut, so the buffer doubles until
        // the result is shorter.
        if (length < module.size()) {
            module.resize(length);
            break;
        }
        module.resize(module.size() * 2);
    }
    const std::size_t last_separator = module.find_last_of(L"\\/");
    const std::wstring run_directory = last_separator == std::wstring::npos ? L"." : module.substr(0, last_separator);

    std::wstring temp(MAX_PATH + 1, L'\0');
    const DWORD temp_length = ::GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too small; both
    // leave the text empty.
    temp.resize(temp_length < temp.size() ? temp_length : 0);

    return AppPaths(win32::Utf8FromWide(run_directory), win32::Utf8FromWide(temp));
}

}  // namespace app
