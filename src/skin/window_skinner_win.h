// Applies a skin palette to the windows of the calling thread: those that exist now and,
// through a thread-local CBT hook, every window the thread creates later. Each window is
// subclassed (its procedure replaced, the previous one called for the rest, and the
// thread's own table of skinned windows kept instead of window properties) so that it
// answers the WM_CTLCOLOR* messages of its controls with the palette's colours, and
// controls get the palette's font. What the program itself chose (its own colour
// answers, its own fonts) is left as it is, and a window procedure installed later over
// ours keeps working as long as it forwards.
// Calling it again on the same thread changes nothing. The palette must outlive every
// window and the thread's hook: the skin library keeps it for the process's life.
#pragma once

#include "skin/skin_palette_win.h"

namespace skin {

// False when the thread's hook could not be installed (the existing windows are skinned still).
bool SkinCurrentThread(const SkinPalette& palette);

}  // namespace skin
