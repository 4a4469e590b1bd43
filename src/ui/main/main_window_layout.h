// The main window's controls as designed (96 DPI), in creation order: containers before
// their members.
#pragma once

#include <vector>

#include "win32/control_builder.h"

namespace ui {

const std::vector<win32::ControlSpec>& MainWindowControls();
// The mouse keyboard, built into the main window when it is first opened.
const std::vector<win32::ControlSpec>& ScreenKeyboardControls();

}  // namespace ui
