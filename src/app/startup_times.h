// StartupTimes: where the time and the memory of a start go, for the start-up benchmark.
// When the environment variable TESSARO_STARTUP_TIMES names a file as the process begins,
// every mark appends one line "<step> <milliseconds> <MiB>" to that file: the time since
// the process was created and the working set at that moment. Without the variable a
// mark costs one test of a flag. Nothing of it is shown to the user, and a file that
// cannot be written only loses the record.
#pragma once

#include <string_view>

namespace app {

inline constexpr wchar_t kStartupTimesVariable[] = L"TESSARO_STARTUP_TIMES";

class StartupTimes {
public:
    // Reads the variable; called once, first thing in the program's entry.
    static void begin();
    // Step names are single words (with hyphens), so a line splits at its spaces.
    static void mark(std::string_view step);
};

}  // namespace app
