// Input as the user gives it, through SendInput: key combinations (with the modifiers
// held in the X server under Wine, see PressKeys), typed text and mouse clicks at a point
// of a window, a control, a link or a list row.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver_windows.h"

namespace uitest {

// Presses the keys down in order and releases them in reverse, through SendInput; under
// Wine the modifiers are held in the X server meanwhile (see the definition).
void PressKeys(const std::vector<WORD>& virtual_keys);
// Types the text as the keyboard would, character by character.
void TypeText(const std::wstring& text);

// Real mouse input through SendInput, at a point of a window's client area.
enum class MouseButton { Left, Right };
void ClickAt(HWND window, POINT client_point, MouseButton button = MouseButton::Left, int clicks = 1);
void Click(HWND control);  // the centre, left button
void ClickLink(HWND link);  // on the start of a hyperlink's text
void ClickListRow(HWND list, int row, MouseButton button = MouseButton::Left, int clicks = 1);
// Brings the window to the front and gives the focus to one of its controls.
void FocusControl(HWND window, HWND control);

}  // namespace uitest
