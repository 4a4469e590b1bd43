/*
 * Copies the target because ShellExecuteW needs a terminating null, which a view need not have.
 */
#include "win32/shell_open.h"

#include <shellapi.h>

#include <string>

namespace win32 {

void OpenWithShell(std::wstring_view target, HWND owner) {
    const std::wstring text(target);
    ::ShellExecuteW(owner, L"open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace win32
