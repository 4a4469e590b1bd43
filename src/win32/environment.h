// Build settings that the environment may replace at run time (the tests point the
// program at local servers this way).
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// The variable's value in code page 936 when it is set and not empty; `built_in` otherwise.
std::string SettingFromEnvironment(const wchar_t* variable, std::string_view built_in);

}  // namespace win32
