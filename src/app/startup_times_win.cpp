/*
 * Keeps one process-wide record of whether timing is on, which file takes the lines and when the
 * process was created, and turns a mark into an appended line. begin sets the flag last, once the
 * path and the creation time are in place, so a mark before that returns at once. A recorded mark
 * opens and closes the file itself, and no handle is held between marks.
 */
#include "app/startup_times.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "win32/unique_handle.h"

namespace app {
namespace {

struct Record {
    bool on = false;
    std::wstring file;
    ULONGLONG created = 0;  // 100-nanosecond units, as FILETIME counts
};

Record& TheRecord() {
    static Record record;
    return record;
}

ULONGLONG Ticks(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

void StartupTimes::begin() {
    Record& record = TheRecord();
    record.on = false;
    // The sizing call counts the terminator: 0 means no variable, 1 an empty value. For an
    // 8-character path it gives 9, the second call gives 8, and resize drops the terminator.
    const DWORD size = ::GetEnvironmentVariableW(kStartupTimesVariable, nullptr, 0);
    if (size <= 1) return;
    record.file.assign(size, L'\0');
    record.file.resize(::GetEnvironmentVariableW(kStartupTimesVariable, record.file.data(), size));
    // Counted from the creation of the process, so the loading of the program and its
    // libraries before the entry is part of the record.
    FILETIME created, exited, kernel, user;
    if (record.file.empty() || !::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
    record.created = Ticks(created);
    record.on = true;
}

void StartupTimes::mark(std::string_view step) {
    const Record& record = TheRecord();
    if (!record.on) return;
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    char line[160];
    // Dividing 100-nanosecond units by 10000 gives milliseconds: 25,000,000 print as 2500.0.
    const int length = std::snprintf(line, sizeof line, "%.*s %.1f %.1f\n", static_cast<int>(step.size()), step.data(),
                                     static_cast<double>(Ticks(now) - record.created) / 10000.0,
                                     static_cast<double>(memory.WorkingSetSize) / (1024.0 * 1024.0));
    if (length <= 0) return;
    const win32::KernelHandle file(::CreateFileW(record.file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    // snprintf returns the length the whole line needs, so the count is capped at the 159
    // characters the buffer holds.
    DWORD written = 0;
    ::WriteFile(file.get(), line, static_cast<DWORD>(std::min<int>(length, sizeof line - 1)), &written, nullptr);
}

}  // namespace app
