/*
 * Each function makes its own wide copy of the path and reports failure only through its result,
 * without the system's error code.
 */
#include "win32/files.h"

#include <windows.h>

#include <algorithm>

#include "win32/unique_handle.h"
#include "win32/wide_text.h"

namespace win32 {

std::optional<std::uint64_t> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WideFromUtf8(path).c_str()) != 0; }

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    KernelHandle file(::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Chunks of at most 1 MiB keep the cast to DWORD from cutting off a large count; 2.5 MiB
        // takes three full writes.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        // Success with nothing written would repeat forever, so it counts as failure. The file
        // then remains, partly written.
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace win32
