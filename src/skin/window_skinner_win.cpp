#include "skin/window_skinner_win.h"

#include <commctrl.h>

#include <array>
#include <cwchar>
#include <unordered_map>

#include "win32/dpi.h"
#include "win32/unique_handle.h"

namespace skin {
namespace {

// One palette per loaded skin library; the hook procedure has no other way to reach it.
const SkinPalette* g_palette = nullptr;
thread_local HHOOK t_hook = nullptr;

// The skinned windows of this thread, which alone runs their procedures. Kept here rather
// than in a window property: the skin sees every message of every window, and under Wine
// each read of a property is a trip to the window server.
struct Skinned {
    WNDPROC previous;
    const SkinPalette* palette;
};
thread_local std::unordered_map<HWND, Skinned> t_skinned;

enum class WindowKind { Frame, Button, Static, Edit, List, ListView, OtherControl, Ignored };

WindowKind KindOf(HWND hwnd) {
    wchar_t name[64] = {};
    if (!::GetClassNameW(hwnd, name, static_cast<int>(std::size(name)))) return WindowKind::Ignored;
    struct Entry {
        const wchar_t* class_name;
        WindowKind kind;
    };
    static constexpr std::array<Entry, 14> kClasses = {{
        {L"Button", WindowKind::Button},
        {L"Static", WindowKind::Static},
        {L"Edit", WindowKind::Edit},
        {L"ListBox", WindowKind::List},
        {L"ComboBox", WindowKind::List},
        {L"SysListView32", WindowKind::ListView},
        {L"SysTreeView32", WindowKind::OtherControl},
        {L"SysTabControl32", WindowKind::OtherControl},
        {L"msctls_statusbar32", WindowKind::OtherControl},
        // Windows the skin has no business with: menus, drop-down parts, tips, input methods.
        {L"#32768", WindowKind::Ignored},
        {L"ComboLBox", WindowKind::Ignored},
        {L"tooltips_class32", WindowKind::Ignored},
        {L"IME", WindowKind::Ignored},
        {L"MSCTFIME UI", WindowKind::Ignored},
    }};
    for (const Entry& entry : kClasses) {
        if (_wcsicmp(name, entry.class_name) == 0) return entry.kind;
    }
    return WindowKind::Frame;
}

bool IsControl(WindowKind kind) { return kind != WindowKind::Frame && kind != WindowKind::Ignored; }

// What DefWindowProc answers to WM_CTLCOLOR*: anything else is the program's own choice.
bool IsDefaultColourAnswer(LRESULT answer) {
    const auto brush = reinterpret_cast<HBRUSH>(answer);
    return brush == nullptr || brush == ::GetSysColorBrush(COLOR_BTNFACE) || brush == ::GetSysColorBrush(COLOR_WINDOW);
}

// Fonts a program gets without choosing one; those give way to the skin's font.
bool IsDefaultFont(HFONT font) {
    return font == nullptr || font == ::GetStockObject(DEFAULT_GUI_FONT) || font == ::GetStockObject(SYSTEM_FONT) ||
           font == ::GetStockObject(ANSI_VAR_FONT);
}

struct Colours {
    ColourRole background;
    ColourRole text;
};

Colours ColoursFor(UINT message, HWND control) {
    switch (message) {
        case WM_CTLCOLOREDIT: return {ColourRole::EditBackground, ColourRole::EditText};
        case WM_CTLCOLORLISTBOX: return {ColourRole::ListBackground, ColourRole::ListText};
        case WM_CTLCOLORBTN: return {ColourRole::ButtonFace, ColourRole::ButtonText};
        case WM_CTLCOLORSTATIC:
            if (control && KindOf(control) == WindowKind::Button &&
                (::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
                return {ColourRole::WindowBackground, ColourRole::GroupText};
            }
            return {ColourRole::WindowBackground, ColourRole::WindowText};
        default: return {ColourRole::WindowBackground, ColourRole::WindowText};
    }
}

LRESULT AnswerColour(const SkinPalette& palette, UINT message, HDC dc, HWND control) {
    const Colours colours = ColoursFor(message, control);
    ::SetTextColor(dc, palette.colour(colours.text));
    ::SetBkColor(dc, palette.colour(colours.background));
    return reinterpret_cast<LRESULT>(palette.brush(colours.background));
}

void ColourListView(const SkinPalette& palette, HWND list_view) {
    if (static_cast<COLORREF>(::SendMessageW(list_view, LVM_GETBKCOLOR, 0, 0)) != ::GetSysColor(COLOR_WINDOW)) return;
    const COLORREF background = palette.colour(ColourRole::ListBackground);
    ::SendMessageW(list_view, LVM_SETBKCOLOR, 0, background);
    ::SendMessageW(list_view, LVM_SETTEXTBKCOLOR, 0, background);
    ::SendMessageW(list_view, LVM_SETTEXTCOLOR, 0, palette.colour(ColourRole::ListText));
}

// Skin colours and font for a control that has been created.
void DressControl(const SkinPalette& palette, HWND control, WindowKind kind) {
    if (IsDefaultFont(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)))) {
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(palette.font(win32::WindowDpi(control))), FALSE);
    }
    if (kind == WindowKind::ListView) ColourListView(palette, control);
}

LRESULT CALLBACK SkinProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto found = t_skinned.find(hwnd);
    if (found == t_skinned.end()) return ::DefWindowProcW(hwnd, message, wparam, lparam);
    const Skinned skinned = found->second;
    const SkinPalette& palette = *skinned.palette;
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORMSGBOX: {
            const LRESULT own = ::CallWindowProcW(skinned.previous, hwnd, message, wparam, lparam);
            if (!IsDefaultColourAnswer(own)) return own;
            return AnswerColour(palette, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
        }
        case WM_SETFONT:
            if (IsDefaultFont(reinterpret_cast<HFONT>(wparam)) && IsControl(KindOf(hwnd))) {
                wparam = reinterpret_cast<WPARAM>(palette.font(win32::WindowDpi(hwnd)));
            }
            break;
        case WM_CREATE: {
            const LRESULT result = ::CallWindowProcW(skinned.previous, hwnd, message, wparam, lparam);
            const WindowKind kind = KindOf(hwnd);
            if (result != -1 && IsControl(kind)) DressControl(palette, hwnd, kind);
            return result;
        }
        case WM_NCDESTROY:
            // The procedure stays in place: another subclass may lie over it by now.
            t_skinned.erase(hwnd);
            break;
        default:
            break;
    }
    return ::CallWindowProcW(skinned.previous, hwnd, message, wparam, lparam);
}

// Windows whose class paints the plain dialog grey get the skin's background instead.
// The class brush is swapped, not WM_ERASEBKGND taken over, so that a window that paints
// its own background still does. The class gets a brush of its own: Win32 deletes a
// class's brush when the class is unregistered, which must not take the palette's with it.
void RecolourClassBackground(const SkinPalette& palette, HWND hwnd) {
    const auto brush = static_cast<ULONG_PTR>(::GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
    if (brush != COLOR_BTNFACE + 1 && brush != reinterpret_cast<ULONG_PTR>(::GetSysColorBrush(COLOR_BTNFACE))) return;
    win32::GdiObject class_brush(::CreateSolidBrush(palette.colour(ColourRole::WindowBackground)));
    ::SetLastError(ERROR_SUCCESS);
    const ULONG_PTR previous = ::SetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(class_brush.get()));
    if (previous != 0 || ::GetLastError() == ERROR_SUCCESS) class_brush.release();
}

// Returns the window's kind; Ignored when it is not skinned.
WindowKind Subclass(const SkinPalette& palette, HWND hwnd) {
    const WindowKind kind = KindOf(hwnd);
    if (kind == WindowKind::Ignored) return kind;
    if (const auto skinned = t_skinned.find(hwnd); skinned != t_skinned.end()) {
        skinned->second.palette = &palette;  // skinned once; a later attach brings its palette
    } else {
        const auto previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinProcedure)));
        if (!previous) return WindowKind::Ignored;
        t_skinned.emplace(hwnd, Skinned{previous, &palette});
    }
    if (kind == WindowKind::Frame) RecolourClassBackground(palette, hwnd);
    return kind;
}

LRESULT CALLBACK CbtHook(int code, WPARAM wparam, LPARAM lparam) {
    // The window exists but has had no message yet: subclassed now, it sees its own creation.
    if (code == HCBT_CREATEWND && g_palette) Subclass(*g_palette, reinterpret_cast<HWND>(wparam));
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

bool IsOnThisThread(HWND hwnd) { return ::GetWindowThreadProcessId(hwnd, nullptr) == ::GetCurrentThreadId(); }

// A window that already exists: subclassed, and dressed at once if it is a control.
void SkinExisting(const SkinPalette& palette, HWND hwnd) {
    if (!IsOnThisThread(hwnd)) return;
    const WindowKind kind = Subclass(palette, hwnd);
    if (IsControl(kind)) DressControl(palette, hwnd, kind);
}

BOOL CALLBACK SkinChild(HWND child, LPARAM palette) {
    SkinExisting(*reinterpret_cast<const SkinPalette*>(palette), child);
    return TRUE;
}

BOOL CALLBACK SkinTopLevel(HWND top, LPARAM palette) {
    SkinExisting(*reinterpret_cast<const SkinPalette*>(palette), top);
    ::EnumChildWindows(top, &SkinChild, palette);
    ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

}  // namespace

bool SkinCurrentThread(const SkinPalette& palette) {
    g_palette = &palette;
    ::EnumThreadWindows(::GetCurrentThreadId(), &SkinTopLevel, reinterpret_cast<LPARAM>(&palette));
    if (!t_hook) t_hook = ::SetWindowsHookExW(WH_CBT, &CbtHook, nullptr, ::GetCurrentThreadId());
    return t_hook != nullptr;
}

}  // namespace skin
