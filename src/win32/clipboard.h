// The clipboard as the program uses it: plain text put there, nothing read back.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

// Replaces the clipboard's content with the code page 936 text; false when the
// clipboard could not be opened or written.
bool SetClipboardText(HWND owner, std::string_view gbk_text);

}  // namespace win32
