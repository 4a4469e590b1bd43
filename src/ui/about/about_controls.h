// The window class and controls of the About window, shared by the window and the
// end-to-end tests that find its controls in the running program. 1 and 2 stay free for
// the Enter and Escape commands of dialogue keys.
#pragma once

#include "win32/control_name.h"

namespace ui::about_controls {

inline constexpr wchar_t kWindowClass[] = L"TessaroAboutWindow";

WIN32_CONTROL(图片框1, 3001)
WIN32_CONTROL(标签1, 3002)
WIN32_CONTROL(标签2, 3003)
WIN32_CONTROL(标签3, 3004)
WIN32_CONTROL(标签4, 3005)
WIN32_CONTROL(超级链接框1, 3006)
WIN32_CONTROL(超级链接框2, 3007)
WIN32_CONTROL(外形框1, 3008)
WIN32_CONTROL(按钮1, 3009)

}  // namespace ui::about_controls
