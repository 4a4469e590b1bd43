// The one font of the program's windows: the Chinese system font at nine points, made
// once per DPI and kept for the life of the process, so every window's texts look alike
// whatever the system's own dialog font is, and windows on the same monitor share it.
#pragma once

#include <windows.h>

#include "win32/dpi.h"

namespace win32 {

// Nine points at `dpi`; never deleted, the windows use it until the process ends.
HFONT ProgramFont(int dpi = kDesignedDpi);

}  // namespace win32
