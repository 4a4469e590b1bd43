// The card editor's window class and controls, shared by the window and the end-to-end
// tests that find its controls in the running program. 1 and 2 stay free for the Enter
// and Escape commands of dialogue keys.
#pragma once

#include "win32/control_name.h"

namespace ui::card_editor_controls {

inline constexpr wchar_t kWindowClass[] = L"TessaroCardEditor";

WIN32_CONTROL(标签1, 0)
WIN32_CONTROL(类型列表, 1001)
WIN32_CONTROL(新建类型, 1002)
WIN32_CONTROL(删除类型, 1003)
WIN32_CONTROL(标签2, 0)
WIN32_CONTROL(密保帐号, 1004)
WIN32_CONTROL(标签3, 0)
WIN32_CONTROL(密保序列号, 1005)
WIN32_CONTROL(标签6, 0)
WIN32_CONTROL(坐标字母串框, 1006)
WIN32_CONTROL(按钮1, 1007)  // 分割
WIN32_CONTROL(坐标字母串钮, 1008)
WIN32_CONTROL(按钮3, 1009)  // 全部分割
WIN32_CONTROL(标签4, 0)
WIN32_CONTROL(单选框1, 1010)  // 横向字母
WIN32_CONTROL(单选框2, 1011)  // 纵向字母
WIN32_CONTROL(标签5, 0)
WIN32_CONTROL(按钮2, 1012)  // 查看例子
WIN32_CONTROL(密保卡内容, 1013)
WIN32_CONTROL(添加密保卡, 1014)
WIN32_CONTROL(按钮4, 1015)  // 返回主界面
WIN32_CONTROL(图片框1, 1016)

}  // namespace ui::card_editor_controls
