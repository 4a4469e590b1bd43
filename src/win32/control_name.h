// How every window names its controls: one constant per control, named after the
// control's designed name and carrying that name (code page 936) and its command id.
// Code names a control through these constants, so a misspelt name does not compile;
// the end-to-end tests find the controls of the running program by the same ids.
#pragma once

#include <string_view>

namespace win32 {

struct ControlName {
    std::string_view text;  // the designed name, code page 936
    int id;                 // the control's command id; 0 for a control that sends none
    constexpr operator std::string_view() const { return text; }
};

}  // namespace win32

// Declares the constant `name` for the control of that designed name.
#define WIN32_CONTROL(name, id) inline constexpr ::win32::ControlName name{#name, id};
