// The DPI a window is shown at, and the sizes of windows and controls designed in pixels
// at 96 DPI. The per-monitor functions of newer systems are looked up at run time; where
// they are missing every window has the screen's DPI.
#pragma once

#include <windows.h>

namespace win32 {

inline constexpr int kDesignedDpi = 96;

// Messages of newer systems, named here because the program builds for older ones.
inline constexpr UINT kDpiChangedMessage = 0x02E0;         // WM_DPICHANGED
inline constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;  // WM_GETDPISCALEDSIZE

// Scales designed 96-DPI pixels to the given DPI.
int ScaleToDpi(int designed_pixels, int dpi);

// The screen's DPI (96 when the system does not say).
int ScreenDpi();

// The DPI of the monitor the window is on, or the screen's where the system cannot tell.
int WindowDpi(HWND window);

// The outer size, at `dpi`, of a window designed with the outer size `designed` at 96
// DPI: its client area (the designed size less the frame at 96 DPI) is scaled, the frame,
// caption and menu bar are those of `dpi`.
SIZE OuterSizeAtDpi(SIZE designed, DWORD style, DWORD ex_style, bool has_menu, int dpi);

// The designed outer size (96 DPI) of a window with the given designed client area.
SIZE DesignedOuterSize(SIZE designed_client, DWORD style, DWORD ex_style, bool has_menu);

}  // namespace win32
