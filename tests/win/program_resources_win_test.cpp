// What tessaro.exe carries for the shell: its icon at every size and its version, read
// from the file as Explorer reads them; and the program's icon as its windows load it,
// at the sizes of 100 %, 150 % and 200 %.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "build_settings.h"
#include "resource_ids.h"
#include "win32/program_icon.h"
#include "win32/unique_handle.h"
#include "win32/wide_text.h"
#include "win32/window.h"

namespace {

using win32::IconKind;

// tessaro.exe lies beside the test programs.
std::wstring ProgramFile() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\tessaro.exe";
}

// The width and height of an icon's colour image.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return {};
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

std::span<const std::uint8_t> ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    return {static_cast<const std::uint8_t*>(::LockResource(loaded)), ::SizeofResource(module, found)};
}

BOOL CALLBACK TakeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
    *reinterpret_cast<ULONG_PTR*>(first) = reinterpret_cast<ULONG_PTR>(name);
    return FALSE;
}

class ProgramFileResources : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program_) << "cannot load " << win32::GbkFromWide(ProgramFile()); }

    win32::ModuleHandle program_{::LoadLibraryExW(ProgramFile().c_str(), nullptr,
                                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
};

TEST_F(ProgramFileResources, TheFirstIconGroupHoldsEverySizeIn32BitColour) {
    ULONG_PTR first = 0;
    ::EnumResourceNamesW(program_.get(), RT_GROUP_ICON, &TakeFirstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, ULONG_PTR{IDI_TESSARO});

    // The group's directory: 6 bytes of header, then 14 bytes for each image.
    const auto group = ResourceBytes(program_.get(), MAKEINTRESOURCEW(IDI_TESSARO), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    const auto word = [&](std::size_t at) { return static_cast<unsigned>(group[at] | group[at + 1] << 8); };
    EXPECT_EQ(word(2), 1u);  // icons
    const unsigned count = word(4);
    ASSERT_EQ(group.size(), 6 + 14 * count);
    std::vector<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = 6 + 14 * i;
        sizes.push_back(group[at] == 0 ? 256 : group[at]);
        EXPECT_EQ(group[at + 1], group[at]) << "square";
        EXPECT_EQ(word(at + 6), 32u) << "bits per pixel of the " << sizes.back() << "-pixel image";
        const unsigned bytes = word(at + 8) | word(at + 10) << 16;
        const auto image = ResourceBytes(program_.get(), MAKEINTRESOURCEW(word(at + 12)), RT_ICON);
        EXPECT_EQ(image.size(), bytes) << sizes.back();
        // Each image on its own makes an icon of its size (the 256-pixel PNG too).
        win32::IconHandle icon(::CreateIconFromResourceEx(const_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()),
                                                          TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR));
        EXPECT_EQ(IconSize(icon.get()).cx, static_cast<LONG>(sizes.back()));
    }
    EXPECT_EQ(sizes, (std::vector<unsigned>{16, 20, 24, 32, 40, 48, 64, 256}));

    // The system picks the images of the standard sizes.
    for (int size : {16, 32}) {
        win32::IconHandle icon(static_cast<HICON>(
            ::LoadImageW(program_.get(), MAKEINTRESOURCEW(IDI_TESSARO), IMAGE_ICON, size, size, 0)));
        const SIZE loaded = IconSize(icon.get());
        EXPECT_EQ(loaded.cx, size);
        EXPECT_EQ(loaded.cy, size);
    }
}

TEST_F(ProgramFileResources, TheVersionIsTheBuildsInChineseUnicode) {
    const std::wstring path = ProgramFile();
    std::vector<std::uint8_t> info(::GetFileVersionInfoSizeW(path.c_str(), nullptr));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    const auto query = [&](const std::wstring& what) -> std::span<const std::uint8_t> {
        void* value = nullptr;
        UINT length = 0;
        if (!::VerQueryValueW(info.data(), what.c_str(), &value, &length)) return {};
        return {static_cast<const std::uint8_t*>(value), length};
    };

    // "2.3" is version 2.3.0.0.
    const std::string text = build_settings::kVersionText;
    const DWORD major = std::stoul(text);
    const DWORD minor = std::stoul(text.substr(text.find('.') + 1));
    const auto fixed = query(L"\\");
    ASSERT_EQ(fixed.size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO numbers;
    std::memcpy(&numbers, fixed.data(), sizeof numbers);
    EXPECT_EQ(numbers.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(numbers.dwFileVersionMS, major << 16 | minor);
    EXPECT_EQ(numbers.dwFileVersionLS, 0u);
    EXPECT_EQ(numbers.dwProductVersionMS, major << 16 | minor);
    EXPECT_EQ(numbers.dwProductVersionLS, 0u);
    EXPECT_EQ(numbers.dwFileType, DWORD{VFT_APP});

    const auto translation = query(L"\\VarFileInfo\\Translation");
    ASSERT_EQ(translation.size(), 4u);
    EXPECT_EQ(translation[0] | translation[1] << 8, 0x0804);  // Simplified Chinese
    EXPECT_EQ(translation[2] | translation[3] << 8, 1200);    // Unicode

    const auto string = [&](const wchar_t* name) {
        const auto value = query(std::wstring(L"\\StringFileInfo\\080404b0\\") + name);
        return std::wstring(reinterpret_cast<const wchar_t*>(value.data()), value.size() ? value.size() - 1 : 0);
    };
    const std::wstring version = win32::WideFromGbk(text);
    EXPECT_EQ(string(L"FileVersion"), version);
    EXPECT_EQ(string(L"ProductVersion"), version);
    EXPECT_EQ(string(L"ProductName"), L"Tessaro");
    EXPECT_EQ(string(L"FileDescription"), L"Tessaro");
    EXPECT_EQ(string(L"OriginalFilename"), L"tessaro.exe");
    EXPECT_EQ(string(L"CompanyName"), L"Tessaro");
}

// This test program carries the program's resources, as tessaro.exe does.
TEST(ProgramIcon, LoadsTheSystemSizesOfEachDpiAndKeepsThemForTheRun) {
    const struct {
        int dpi;
        IconKind kind;
        int pixels;
    } cases[] = {
        {96, IconKind::Small, 16},  {96, IconKind::Large, 32},  {144, IconKind::Small, 24},
        {144, IconKind::Large, 48}, {192, IconKind::Small, 32}, {192, IconKind::Large, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(win32::SystemIconSize(c.kind, c.dpi), c.pixels);
        const HICON icon = win32::LoadProgramIcon(c.kind, c.dpi);
        const SIZE loaded = IconSize(icon);
        EXPECT_EQ(loaded.cx, c.pixels);
        EXPECT_EQ(loaded.cy, c.pixels);
        EXPECT_EQ(win32::LoadProgramIcon(c.kind, c.dpi), icon);
    }
}

TEST(ProgramIcon, AWindowClassGivenItHasBothSizes) {
    struct PlainWindow : win32::Window {};
    PlainWindow window;
    win32::WindowSpec spec{L"TessaroIconTest", "icon"};
    win32::UseProgramIcons(spec, 144);
    ASSERT_TRUE(window.create(spec));
    EXPECT_EQ(IconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(window.hwnd(), GCLP_HICON))).cx, 48);
    EXPECT_EQ(IconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(window.hwnd(), GCLP_HICONSM))).cx, 24);
}

}  // namespace
