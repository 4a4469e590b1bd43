#include "win32/control_builder.h"

#include <commctrl.h>

#include "base/check.h"
#include "win32/wide_text.h"

namespace win32 {
namespace {

struct ClassAndStyle {
    const wchar_t* class_name;
    DWORD style;
};

ClassAndStyle ClassFor(ControlKind kind) {
    switch (kind) {
        case ControlKind::GroupBox: return {WC_BUTTONW, BS_GROUPBOX};
        case ControlKind::Label: return {WC_STATICW, SS_LEFT | SS_NOPREFIX};
        case ControlKind::Edit: return {WC_EDITW, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL};
        case ControlKind::Button: return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP};
        case ControlKind::CheckBox: return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP};
        case ControlKind::RadioButton: return {WC_BUTTONW, BS_AUTORADIOBUTTON | WS_TABSTOP};
        case ControlKind::DropDownList: return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
        case ControlKind::ComboBox: return {WC_COMBOBOXW, CBS_SIMPLE | CBS_AUTOHSCROLL | WS_TABSTOP};
        case ControlKind::ListView:
            return {WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP};
        case ControlKind::Hyperlink: return {WC_LINK, WS_TABSTOP};
        case ControlKind::Picture: return {WC_STATICW, SS_BITMAP | SS_CENTERIMAGE};
        case ControlKind::Panel: return {WC_STATICW, SS_NOTIFY};
    }
    return {WC_STATICW, 0};
}

// A hyperlink control shows its text as one link.
std::wstring TextFor(const ControlSpec& spec) {
    std::wstring text = WideFromGbk(spec.text);
    if (spec.kind == ControlKind::Hyperlink) text = L"<a>" + text + L"</a>";
    return text;
}

}  // namespace

HWND Controls::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second.hwnd;
}

HWND Controls::operator[](std::string_view name) const {
    HWND hwnd = find(name);
    BASE_CHECK(hwnd != nullptr);
    return hwnd;
}

std::vector<HWND> Controls::membersOf(std::string_view container) const {
    std::vector<HWND> members;
    for (const std::string& name : order_) {
        for (std::string parent = by_name_.at(name).parent; !parent.empty(); parent = by_name_.at(parent).parent) {
            if (parent == container) {
                members.push_back(by_name_.at(name).hwnd);
                break;
            }
        }
    }
    return members;
}

void Controls::setVisible(std::string_view container, bool visible) const {
    const int command = visible ? SW_SHOW : SW_HIDE;
    ::ShowWindow((*this)[container], command);
    for (HWND member : membersOf(container)) ::ShowWindow(member, command);
}

void Controls::setEnabled(std::string_view container, bool enabled) const {
    ::EnableWindow((*this)[container], enabled);
    for (HWND member : membersOf(container)) ::EnableWindow(member, enabled);
}

int ScaleToDpi(int designed_pixels, int dpi) { return ::MulDiv(designed_pixels, dpi, 96); }

Controls BuildControls(HWND window, std::span<const ControlSpec> table, HFONT font, int dpi) {
    Controls controls;
    std::unordered_map<std::string, POINT> origin;  // designed position on the window
    for (const ControlSpec& spec : table) {
        POINT at{spec.x, spec.y};
        if (!spec.parent.empty()) {
            auto container = origin.find(std::string(spec.parent));
            BASE_CHECK(container != origin.end());  // containers come first in a table
            at.x += container->second.x;
            at.y += container->second.y;
        }
        const ClassAndStyle kind = ClassFor(spec.kind);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style | spec.style;
        HWND hwnd = ::CreateWindowExW(0, kind.class_name, TextFor(spec).c_str(), style, ScaleToDpi(at.x, dpi),
                                      ScaleToDpi(at.y, dpi), ScaleToDpi(spec.width, dpi), ScaleToDpi(spec.height, dpi),
                                      window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)),
                                      ::GetModuleHandleW(nullptr), nullptr);
        BASE_CHECK(hwnd != nullptr);
        if (font) ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (spec.text_limit > 0) {
            const UINT limit_message = spec.kind == ControlKind::Edit ? EM_LIMITTEXT : CB_LIMITTEXT;
            ::SendMessageW(hwnd, limit_message, static_cast<WPARAM>(spec.text_limit), 0);
        }
        if (spec.kind == ControlKind::ListView)
            ListView_SetExtendedListViewStyle(hwnd, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        const std::string name(spec.name);
        origin[name] = at;
        controls.by_name_[name] = {hwnd, std::string(spec.parent)};
        controls.order_.push_back(name);
    }
    return controls;
}

}  // namespace win32
