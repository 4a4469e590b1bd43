/*
 * Both size functions rest on FrameSize, which measures what Windows adds around a client area, so
 * that only the client part is scaled in proportion. DPI queries fall through from the window to
 * the screen to 96, so they return a positive number that can also serve as a divisor.
 */
#include "win32/dpi.h"

namespace win32 {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <typename Function>
Function User32Function(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

// The frame, caption and menu bar around a client area at `dpi`.
SIZE FrameSize(DWORD style, DWORD ex_style, bool has_menu, int dpi) {
    static const auto adjust_for_dpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
    // An empty client area grows outwards by the frame: bounds of {-8, -31, 8, 8} would mean a
    // frame 16 wide and 39 high.
    RECT bounds{0, 0, 0, 0};
    if (adjust_for_dpi) {
        adjust_for_dpi(&bounds, style, has_menu, ex_style, static_cast<UINT>(dpi));
        return {bounds.right - bounds.left, bounds.bottom - bounds.top};
    }
    // Older systems have one DPI, the screen's, and their frame scales with it.
    ::AdjustWindowRectEx(&bounds, style, has_menu, ex_style);
    const int screen_dpi = ScreenDpi();
    return {::MulDiv(bounds.right - bounds.left, dpi, screen_dpi), ::MulDiv(bounds.bottom - bounds.top, dpi, screen_dpi)};
}

}  // namespace

int ScaleToDpi(int designed_pixels, int dpi) { return ::MulDiv(designed_pixels, dpi, kDesignedDpi); }

int ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignedDpi;
}

int WindowDpi(HWND window) {
    static const auto dpi_for_window = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // Zero stands for a missing function, a null window or a failed call, and all three fall back
    // to the screen's DPI.
    const int dpi = dpi_for_window && window ? static_cast<int>(dpi_for_window(window)) : 0;
    return dpi > 0 ? dpi : ScreenDpi();
}

SIZE OuterSizeAtDpi(SIZE designed, DWORD style, DWORD ex_style, bool has_menu, int dpi) {
    // Frames need not grow in proportion. A width of 400 with a 16-pixel frame has a client width
    // of 384; at 144 DPI that is 576, and a 22-pixel frame there makes 598, not 600.
    const SIZE designed_frame = FrameSize(style, ex_style, has_menu, kDesignedDpi);
    const SIZE frame = FrameSize(style, ex_style, has_menu, dpi);
    return {ScaleToDpi(designed.cx - designed_frame.cx, dpi) + frame.cx,
            ScaleToDpi(designed.cy - designed_frame.cy, dpi) + frame.cy};
}

SIZE DesignedOuterSize(SIZE designed_client, DWORD style, DWORD ex_style, bool has_menu) {
    const SIZE frame = FrameSize(style, ex_style, has_menu, kDesignedDpi);
    return {designed_client.cx + frame.cx, designed_client.cy + frame.cy};
}

}  // namespace win32
