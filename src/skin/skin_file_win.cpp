/*
 * Finds a module's folder, reads the skin file there and hands the bytes to DecodeSkinFile.
 * Failures on the way become an empty string or an empty buffer, which LoadSchemeBeside turns into
 * the default scheme.
 */
#include "skin/skin_file_win.h"

#include <string>
#include <vector>

#include "skin/skin_file.h"
#include "win32/unique_handle.h"

namespace skin {
namespace {

constexpr wchar_t kSkinFileName[] = L"skinh.she";

std::wstring ModuleFolder(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A result equal to the buffer size means the path was cut off. The buffer then doubles
        // from 260 units, and a path still cut at 33280 counts as a failure.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The file's bytes when it has exactly the skin file's size; empty otherwise.
std::vector<std::uint8_t> ReadSkinFile(const std::wstring& path) {
    win32::KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart != static_cast<LONGLONG>(kSkinFileSize)) {
        return {};
    }
    std::vector<std::uint8_t> bytes(kSkinFileSize);
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size()) {
        return {};
    }
    return bytes;
}

}  // namespace

SkinScheme LoadSchemeBeside(HMODULE module) {
    const std::wstring folder = ModuleFolder(module);
    // Without this, the bare file name would be looked up in the current directory.
    if (folder.empty()) return DefaultScheme();
    // An empty buffer fails the decoder's size check, so a failed read needs no test of its own.
    const auto scheme = DecodeSkinFile(ReadSkinFile(folder + kSkinFileName));
    return scheme.ok() ? scheme.value() : DefaultScheme();
}

}  // namespace skin
