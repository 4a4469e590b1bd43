// The program's input box: a small modal window with a prompt, a title, one single-line
// entry that starts empty (masked in password mode), OK and Cancel. Enter is OK; Escape
// and the close box are Cancel. Texts are code page 936.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

enum class InputMode { Plain, Password };

// The typed text when OK was pressed; none on Cancel. `owner` (may be null) is disabled
// while the box is open.
std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                    InputMode mode = InputMode::Plain, HWND owner = nullptr);

}  // namespace win32
