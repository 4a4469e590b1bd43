// The main window's controls as designed (96 DPI), in creation order: containers before
// their members.
#pragma once

#include <vector>

#include "win32/control_builder.h"

namespace ui {

const std::vector<win32::ControlSpec>& MainWindowControls();

}  // namespace ui
