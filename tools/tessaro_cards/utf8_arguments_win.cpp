#include <windows.h>
#include <shellapi.h>

#include "base/utf8.h"
#include "utf8_arguments.h"

namespace cards {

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

void PrepareUtf8Output() { SetConsoleOutputCP(CP_UTF8); }

}  // namespace cards
