#include "win32/program_icon.h"

#include <map>

#include "resource_ids.h"
#include "win32/dpi.h"

namespace win32 {
namespace {

using MetricsForDpiFunction = int(WINAPI*)(int, UINT);

// Windows 10 1607 and later answer for any DPI; older systems only for their own, the
// one their windows are drawn at.
MetricsForDpiFunction MetricsForDpi() {
    static const auto function = reinterpret_cast<MetricsForDpiFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    return function;
}

}  // namespace

int SystemIconSize(IconKind kind, int dpi) {
    const int metric = kind == IconKind::Small ? SM_CXSMICON : SM_CXICON;
    if (const auto for_dpi = MetricsForDpi()) return for_dpi(metric, static_cast<UINT>(dpi));
    return ::GetSystemMetrics(metric);
}

HICON LoadProgramIcon(IconKind kind, int dpi) {
    // One handle per pixel size, for the whole run: never destroyed while a class or a
    // window might still show it. Not LR_SHARED, which is meant for the standard sizes only.
    static std::map<int, HICON> loaded;
    const int size = SystemIconSize(kind, dpi);
    if (const auto found = loaded.find(size); found != loaded.end()) return found->second;
    const auto icon = static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TESSARO), IMAGE_ICON, size, size, 0));
    if (icon) loaded.emplace(size, icon);
    return icon;
}

void UseProgramIcons(WindowSpec& spec, int dpi) {
    spec.icon = LoadProgramIcon(IconKind::Large, dpi);
    spec.small_icon = LoadProgramIcon(IconKind::Small, dpi);
}

WindowSpec OwnedWindowSpec(const wchar_t* class_name, std::string_view caption, SIZE designed, HWND owner) {
    WindowSpec spec{class_name, caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN};
    spec.width = designed.cx;
    spec.height = designed.cy;
    spec.owner = owner;
    UseProgramIcons(spec, WindowDpi(owner));
    return spec;
}

}  // namespace win32
