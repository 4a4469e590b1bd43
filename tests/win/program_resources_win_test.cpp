// What tessaro.exe carries for the shell: its icon at every size and its version, read
// from the file as Explorer reads them; and the program's icon as its windows load it,
// at the sizes of 100 %, 150 % and 200 %.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "build_settings.h"
#include "file_resources.h"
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
    // Everything after the last backslash is replaced: C:\\out\\some_test.exe becomes
    // C:\\out\\tessaro.exe.
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\tessaro.exe";
}

// The width and height of an icon's colour image.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    // A null handle or a failed query gives a size of 0 by 0, so a missing icon shows up as a
    // failed comparison in the caller.
    if (!icon || !::GetIconInfo(icon, &info)) return {};
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // GetIconInfo hands out new bitmaps that belong to the caller; the icon itself stays
    // untouched. Below, hbmColor serves only as a flag for which bitmap was measured.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    // An icon without a colour image stacks its two masks in one bitmap of double height: a mask
    // 32 wide and 64 high belongs to an icon 32 high.
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

// The span points straight into the loaded module. Nothing has to be freed, but it is valid only
// while the module stays loaded. A resource that is not found gives an empty span.
std::span<const std::uint8_t> ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    return {static_cast<const std::uint8_t*>(::LockResource(loaded)), ::SizeofResource(module, found)};
}

class ProgramFileResources : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running with a null module.
    void SetUp() override { ASSERT_TRUE(program_) << "cannot load " << win32::GbkFromWide(ProgramFile()); }

    // Loaded as data only: its resources can be read, but none of its code runs.
    win32::ModuleHandle program_{::LoadLibraryExW(ProgramFile().c_str(), nullptr,
                                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
};

TEST_F(ProgramFileResources, TheFirstIconGroupHoldsEverySizeIn32BitColour) {
    // The vectors are compared element by element, so the order of the images in the file counts
    // too.
    const std::vector<int> every_size{16, 20, 24, 32, 40, 48, 64, 256};
    EXPECT_EQ(testsupport::FirstIconSizes(ProgramFile()), every_size);

    // The group's directory: 6 bytes of header, then 14 bytes for each image.
    const auto group = ResourceBytes(program_.get(), MAKEINTRESOURCEW(IDI_TESSARO), RT_GROUP_ICON);
    // Makes the reads of the header at offsets 2 and 4 stay inside the span.
    ASSERT_GE(group.size(), 6u);
    // Reads a 16-bit little-endian number: the bytes 0x20 0x00 give 32.
    const auto word = [&](std::size_t at) { return static_cast<unsigned>(group[at] | group[at + 1] << 8); };
    EXPECT_EQ(word(2), 1u);  // icons
    const unsigned count = word(4);
    // Eight images need 6 + 14 * 8 = 118 bytes. With the size confirmed, every offset used in the
    // loop lies inside the span.
    ASSERT_EQ(group.size(), 6 + 14 * count);
    std::vector<int> sizes;
    for (unsigned i = 0; i < count; ++i) {
        // The third image, i = 2, has its entry at 6 + 28 = 34.
        const std::size_t at = 6 + 14 * i;
        // Width and height have one byte each, where 256 does not fit; it is stored as 0.
        sizes.push_back(group[at] == 0 ? 256 : group[at]);
        // The raw bytes are compared, so the 256-pixel image passes as 0 against 0.
        EXPECT_EQ(group[at + 1], group[at]) << "square";
        EXPECT_EQ(word(at + 6), 32u) << "bits per pixel of the " << sizes.back() << "-pixel image";
        // The 32-bit length is put together from its low word and its high word: 0x1234 and 0x0001
        // give 0x11234.
        const unsigned bytes = word(at + 8) | word(at + 10) << 16;
        // The entry's last word is the id of the RT_ICON resource that holds the image itself.
        const auto image = ResourceBytes(program_.get(), MAKEINTRESOURCEW(word(at + 12)), RT_ICON);
        EXPECT_EQ(image.size(), bytes) << sizes.back();
        // Each image on its own makes an icon of its size (the 256-pixel PNG too).
        win32::IconHandle icon(::CreateIconFromResourceEx(const_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()),
                                                          TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR));
        // The icon was requested with 0 by 0 and without LR_DEFAULTSIZE, so it keeps the size of
        // its own image and is not scaled to a system size.
        EXPECT_EQ(IconSize(icon.get()).cx, static_cast<LONG>(sizes.back()));
    }
    EXPECT_EQ(sizes, every_size);

    // The system picks the images of the standard sizes.
    for (int size : {16, 32}) {
        // Loaded without LR_SHARED, so the icon belongs to the test and the handle class may
        // destroy it.
        win32::IconHandle icon(static_cast<HICON>(
            ::LoadImageW(program_.get(), MAKEINTRESOURCEW(IDI_TESSARO), IMAGE_ICON, size, size, 0)));
        const SIZE loaded = IconSize(icon.get());
        EXPECT_EQ(loaded.cx, size);
        EXPECT_EQ(loaded.cy, size);
    }
}

TEST_F(ProgramFileResources, TheVersionIsTheBuildsInChineseUnicode) {
    const testsupport::VersionResource version(ProgramFile());
    // "2.3" is version 2.3.0.0.
    const std::string text = build_settings::kVersionText;
    // stoul stops at the first character that is not a digit, so "2.3" gives 2 here and, from
    // behind the dot, 3 on the next line.
    const DWORD major = std::stoul(text);
    const DWORD minor = std::stoul(text.substr(text.find('.') + 1));
    const auto numbers = version.numbers();
    // Must hold before the pointer-like result is used below.
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->dwSignature, 0xFEEF04BDu);
    // The major number sits in the upper 16 bits: 2.3 becomes 0x00020003. The lower half of the
    // version, its last two numbers, is checked separately as 0.
    EXPECT_EQ(numbers->dwFileVersionMS, major << 16 | minor);
    EXPECT_EQ(numbers->dwFileVersionLS, 0u);
    EXPECT_EQ(numbers->dwProductVersionMS, major << 16 | minor);
    EXPECT_EQ(numbers->dwProductVersionLS, 0u);
    EXPECT_EQ(numbers->dwFileType, DWORD{VFT_APP});

    constexpr std::pair<WORD, WORD> kChineseUnicode{0x0804, 1200};
    // Exactly one translation may be listed, and it is the one under which the texts below are
    // looked up.
    EXPECT_EQ(version.translations(), (std::vector<std::pair<WORD, WORD>>{kChineseUnicode}));
    const std::wstring version_text = win32::WideFromGbk(text);
    EXPECT_EQ(version.text(kChineseUnicode, L"FileVersion"), version_text);
    EXPECT_EQ(version.text(kChineseUnicode, L"ProductVersion"), version_text);
    EXPECT_EQ(version.text(kChineseUnicode, L"ProductName"), L"Tessaro");
    EXPECT_EQ(version.text(kChineseUnicode, L"FileDescription"), L"Tessaro");
    EXPECT_EQ(version.text(kChineseUnicode, L"OriginalFilename"), L"tessaro.exe");
    EXPECT_EQ(version.text(kChineseUnicode, L"CompanyName"), L"Tessaro");
}

// This test program carries the program's resources, as tessaro.exe does.
TEST(ProgramIcon, LoadsTheSystemSizesOfEachDpiAndKeepsThemForTheRun) {
    // The pixels grow with the resolution from 16 and 32 at 96 dpi: 16 * 144 / 96 = 24 and 32 *
    // 192 / 96 = 64.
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
        // A second request must give the identical handle, not an equal copy. The handle is
        // therefore shared, and the test does not destroy it.
        EXPECT_EQ(win32::LoadProgramIcon(c.kind, c.dpi), icon);
    }
}

TEST(ProgramIcon, AWindowClassGivenItHasBothSizes) {
    struct PlainWindow : win32::Window {};
    PlainWindow window;
    win32::WindowSpec spec{L"TessaroIconTest", "icon"};
    // The icons belong to the window class, so they have to be in the spec before create uses it.
    // At 144 dpi that means 48 pixels for the large and 24 for the small one.
    win32::UseProgramIcons(spec, 144);
    ASSERT_TRUE(window.create(spec));
    EXPECT_EQ(IconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(window.hwnd(), GCLP_HICON))).cx, 48);
    EXPECT_EQ(IconSize(reinterpret_cast<HICON>(::GetClassLongPtrW(window.hwnd(), GCLP_HICONSM))).cx, 24);
}

}  // namespace
