// Reading and writing the text of a window or control as the program's code page 936 texts.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

std::string WindowTextGbk(HWND window);
void SetWindowTextGbk(HWND window, std::string_view text);

}  // namespace win32
