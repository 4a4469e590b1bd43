// The one font of the program's windows: the Chinese system font at nine points, made
// once and kept for the life of the process, so every window's texts look alike
// whatever the system's own dialog font is.
#pragma once

#include <windows.h>

namespace win32 {

HFONT ProgramFont();

}  // namespace win32
