/*
 * Converts between narrow text and UTF-16 through two helpers that take the code page, which the
 * four public functions fix as 936 or UTF-8. Each helper calls the Win32 converter twice, first to
 * measure and then to fill a string of that exact length.
 */
#include "win32/wide_text.h"

#include <windows.h>

namespace win32 {
namespace {

constexpr UINT kCodePage936 = 936;

std::wstring ToWide(UINT code_page, std::string_view text) {
    // The converter treats a zero source length as an error, so empty text is answered here.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The explicit source size means no terminator is needed in the view and none is counted in
    // the result.
    const int length = ::MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string FromWide(UINT code_page, std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // For CP_UTF8 the call fails unless the replacement pointer is null, so only code page 936
    // gets one.
    const char* replacement = code_page == CP_UTF8 ? nullptr : "?";
    const int length = ::WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, replacement, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, replacement, nullptr);
    return text;
}

}  // namespace

std::wstring WideFromGbk(std::string_view gbk) { return ToWide(kCodePage936, gbk); }
std::string GbkFromWide(std::wstring_view wide) { return FromWide(kCodePage936, wide); }
std::wstring WideFromUtf8(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string Utf8FromWide(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

}  // namespace win32
