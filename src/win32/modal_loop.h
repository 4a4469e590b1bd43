// Running a window modally over its owner, as the program's secondary windows and input
// boxes run: the owner is disabled while the window lives, this thread's messages are
// dispatched until the window has been destroyed, then the owner is enabled and
// activated again. A quit message that arrives meanwhile ends the wait and is left for
// the loop that owns it.
#pragma once

#include <windows.h>

namespace win32 {

// Places `window` in the middle of a visible `owner`, or of the screen's work area.
void CentreOver(HWND window, HWND owner);

// `window` is created and not yet shown; `owner` may be null (nothing is disabled then).
// Returns once `window` no longer exists.
void RunModal(HWND window, HWND owner);

}  // namespace win32
