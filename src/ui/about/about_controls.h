// The window class and control ids of the About window, shared by the window and the
// end-to-end tests that find its controls in the running program.
#pragma once

namespace ui::about_controls {

inline constexpr wchar_t kWindowClass[] = L"TessaroAboutWindow";

// 1 and 2 stay free for the Enter and Escape commands of dialogue keys.
enum ControlId : int {
    k图片框1 = 3001,
    k标签1,
    k标签2,
    k标签3,
    k标签4,
    k超级链接框1,
    k超级链接框2,
    k外形框1,
    k按钮1,
};

}  // namespace ui::about_controls
