// Whole-file operations on UTF-8 paths through the wide Win32 file functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace win32 {

// None when the file does not exist (or is not a plain file).
std::optional<std::uint64_t> FileSize(const std::string& path);
bool RemoveFile(const std::string& path);
// Creates the file or empties it, writes all bytes, closes it.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace win32
