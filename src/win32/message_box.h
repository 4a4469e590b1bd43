// Modal message boxes as the program shows them: no owner window, modal to the whole
// application, the title "信息：" when none is given. Texts are code page 936.
#pragma once

#include <string_view>

namespace win32 {

enum class MessageIcon { None, Error, Information, Question };

// Button results as the program counts them.
enum class MessageResult { Ok = 0, Cancel = 1, Abort = 2, Retry = 3, Ignore = 4, Yes = 5, No = 6 };

inline constexpr std::string_view kDefaultMessageTitle = "信息：";

// Question boxes have Yes and No; every other box has OK.
MessageResult ShowMessage(std::string_view text, MessageIcon icon, std::string_view title = kDefaultMessageTitle);

}  // namespace win32
