// What a program file carries for the shell, read as the shell reads it: its version
// resource (the fixed numbers, the languages it is written in and its texts) and the
// sizes of its first icon. Empty answers when the file has none. Link with the system's
// version library.
#pragma once

#include <windows.h>
#include <winver.h>

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class VersionResource {
public:
    explicit VersionResource(const std::wstring& file) {
        data_.resize(::GetFileVersionInfoSizeW(file.c_str(), nullptr));
        if (data_.empty() || !::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data_.size()), data_.data()))
            data_.clear();
    }

    std::optional<VS_FIXEDFILEINFO> numbers() const {
        const auto value = query(L"\\");
        if (value.size() != sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
        VS_FIXEDFILEINFO numbers;
        std::memcpy(&numbers, value.data(), sizeof numbers);
        return numbers;
    }

    // Language and code page of each block of texts.
    std::vector<std::pair<WORD, WORD>> translations() const {
        const auto value = query(L"\\VarFileInfo\\Translation");
        std::vector<std::pair<WORD, WORD>> result;
        for (std::size_t at = 0; at + 4 <= value.size(); at += 4)
            result.emplace_back(static_cast<WORD>(value[at] | value[at + 1] << 8),
                                static_cast<WORD>(value[at + 2] | value[at + 3] << 8));
        return result;
    }

    // A text of the block for a language and code page.
    std::wstring text(std::pair<WORD, WORD> translation, const std::wstring& name) const {
        wchar_t block[16];
        ::wsprintfW(block, L"%04x%04x", translation.first, translation.second);
        const auto value = query(L"\\StringFileInfo\\" + std::wstring(block) + L"\\" + name);
        std::wstring result(reinterpret_cast<const wchar_t*>(value.data()), value.size() / sizeof(wchar_t));
        while (!result.empty() && result.back() == L'\0') result.pop_back();
        return result;
    }

private:
    std::span<const std::uint8_t> query(const std::wstring& what) const {
        void* value = nullptr;
        UINT length = 0;
        if (data_.empty() || !::VerQueryValueW(data_.data(), what.c_str(), &value, &length)) return {};
        // Lengths count characters for texts, bytes for the rest.
        const bool text = what.rfind(L"\\StringFileInfo", 0) == 0;
        return {static_cast<const std::uint8_t*>(value), length * (text ? sizeof(wchar_t) : 1)};
    }

    std::vector<std::uint8_t> data_;
};

// The pixel sizes of the images in the file's first icon group, in their order.
inline std::vector<int> FirstIconSizes(const std::wstring& file) {
    const HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return {};
    ULONG_PTR first = 0;
    ::EnumResourceNamesW(
        module, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
            *reinterpret_cast<ULONG_PTR*>(found) = reinterpret_cast<ULONG_PTR>(name);
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    std::vector<int> sizes;
    // The group's directory: 6 bytes of header, then 14 bytes for each image, whose
    // first byte is its width (0 for 256).
    if (HRSRC found = first ? ::FindResourceW(module, reinterpret_cast<LPCWSTR>(first), RT_GROUP_ICON) : nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, found)));
        const DWORD size = ::SizeofResource(module, found);
        for (DWORD at = 6; bytes && at + 14 <= size; at += 14) sizes.push_back(bytes[at] == 0 ? 256 : bytes[at]);
    }
    ::FreeLibrary(module);
    return sizes;
}

}  // namespace testsupport
