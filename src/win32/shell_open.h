// Opening a file or an address the way the user's system opens it: the shell's "open"
// verb in a normal window. A failure of the shell is not reported.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

void OpenWithShell(std::wstring_view target, HWND owner = nullptr);

}  // namespace win32
