// The database tool window's controls as designed (96 DPI), in creation order:
// containers before their members. The window builds them; the end-to-end tests check
// the running window against them.
#pragma once

#include <span>
#include <string_view>

#include "win32/control_builder.h"

namespace ui::database_tool_layout {

inline constexpr int kDesignedWidth = 277;  // outer size
inline constexpr int kDesignedHeight = 317;

std::span<const win32::ControlSpec> Controls();

}  // namespace ui::database_tool_layout
