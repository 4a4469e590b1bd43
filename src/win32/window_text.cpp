/*
 * Reads and writes window text by way of the wide Win32 calls, converting at each end.
 */
#include "win32/window_text.h"

#include "win32/wide_text.h"

namespace win32 {

std::string WindowTextGbk(HWND window) {
    // The extra character is room for the terminator. The reported length can exceed the real one,
    // so the string is then cut to the count copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return GbkFromWide(text);
}

void SetWindowTextGbk(HWND window, std::string_view text) { ::SetWindowTextW(window, WideFromGbk(text).c_str()); }

}  // namespace win32
