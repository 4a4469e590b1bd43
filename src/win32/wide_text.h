// Conversions at the edge between the program's texts (code page 936 bytes), paths
// (UTF-8) and the UTF-16 that the wide Win32 functions take. Windows are driven with
// UTF-16 so that the texts read correctly whatever the system's ANSI code page is.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

std::wstring WideFromGbk(std::string_view gbk);
std::string GbkFromWide(std::wstring_view wide);  // characters 936 lacks become "?"

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace win32
