#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "base/utf8.h"
#include "utf8_arguments.h"

namespace cardtool {

std::vector<std::string> Utf8Arguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) {
        const std::wstring_view arg(wide[i]);
        args.push_back(base::utf8::FromUtf16(std::u16string(arg.begin(), arg.end())));
    }
    LocalFree(wide);
    return args;
}

namespace {
UINT console_code_page_before = 0;
void RestoreConsoleCodePage() { SetConsoleOutputCP(console_code_page_before); }
}  // namespace

// The console's code page belongs to the console window, not to this process: put it
// back at the end, so the prompt's later programs print as before (main has flushed
// the output by then).
void PrepareUtf8Output() {
    console_code_page_before = GetConsoleOutputCP();
    if (console_code_page_before == 0 || console_code_page_before == CP_UTF8) return;  // no console, or UTF-8 already
    if (SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsoleCodePage);
}

}  // namespace cardtool
