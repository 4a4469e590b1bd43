// Checks a running window of the program against its designed control table at a DPI:
// every visible control lies inside its container (or, at the top, inside the window's
// client area), and no caption is cut: measured with the program's font at that DPI,
// one-line texts fit the width, wrapped labels fit the height, and no written line of a
// label lies under a control drawn above it. Control rectangles are compared, not pixels. Failures are reported to googletest, naming the control.
#pragma once

#include <windows.h>

#include <span>

#include "win32/control_builder.h"

namespace uitest {

void ExpectLaidOutUncut(HWND window, std::span<const win32::ControlSpec> table, int dpi);

// The client size of a window designed with `designed_outer` pixels at 96 DPI, shown at
// `dpi`: its designed client area scaled.
SIZE ExpectedClientSize(HWND window, SIZE designed_outer, int dpi);

}  // namespace uitest
