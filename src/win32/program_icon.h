// The program's own icon (the icon group IDI_TESSARO of the running program) at the size
// the system draws small icons (title bars, the tray) or large ones (Alt+Tab, the taskbar)
// at a given DPI. Each size is loaded once and kept for the run, so window classes and
// windows may hold the handles without owning them; nullptr when the program carries no
// icon.
#pragma once

#include <windows.h>

#include <string_view>

#include "win32/window.h"

namespace win32 {

enum class IconKind { Small, Large };

// The system's icon size in pixels at `dpi` (96 at 100 %).
[[nodiscard]] int SystemIconSize(IconKind kind, int dpi);

[[nodiscard]] HICON LoadProgramIcon(IconKind kind, int dpi);

// A window class of the program shows both sizes for `dpi`.
void UseProgramIcons(WindowSpec& spec, int dpi);

// One of the program's windows over `owner`: a captioned pop-up with a system menu, of a
// designed outer size (96 DPI), with the program's icons at the owner's DPI.
[[nodiscard]] WindowSpec OwnedWindowSpec(const wchar_t* class_name, std::string_view caption, SIZE designed, HWND owner);

}  // namespace win32
