// Pictures of windows as they are on the screen, for screenshots taken by tests and by
// `make screenshots`. Saved as 24-bit BMP files; the build turns them into PNG.
#pragma once

#include <windows.h>

#include <string>

namespace uitest {

// Saves what the screen shows of the window, its frame included, once its paint messages
// have been handled. False when nothing could be read or written.
bool SaveWindowPicture(HWND window, const std::wstring& bmp_file);

// The same for a rectangle of the screen (screen coordinates).
bool SaveScreenPicture(const RECT& area, const std::wstring& bmp_file);

}  // namespace uitest
