#include "win32/control_builder.h"

#include <commctrl.h>

#include <algorithm>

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
        case ControlKind::DropDownCombo: return {WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP};
        case ControlKind::ListView:
            return {WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP};
        case ControlKind::Hyperlink: return {WC_LINK, WS_TABSTOP};
        // Takes the mouse itself, as a picture box does; without SS_NOTIFY a static passes
        // the mouse on to whatever lies beneath it.
        case ControlKind::Picture: return {WC_STATICW, SS_BITMAP | SS_CENTERIMAGE | SS_NOTIFY};
        case ControlKind::Panel: return {WC_STATICW, SS_NOTIFY};
        case ControlKind::Separator: return {WC_STATICW, SS_ETCHEDHORZ};
        case ControlKind::StatusBar: return {STATUSCLASSNAMEW, CCS_BOTTOM};
    }
    return {WC_STATICW, 0};
}

// Drawn beneath everything that takes input, group boxes lowest: a caption label that
// spans several boxes must not hide them.
int LayerOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::GroupBox: return 0;
        case ControlKind::Label:
        case ControlKind::Separator:
        case ControlKind::Picture: return 1;
        default: return 2;
    }
}

bool IsCombo(ControlKind kind) {
    return kind == ControlKind::DropDownList || kind == ControlKind::ComboBox || kind == ControlKind::DropDownCombo;
}

// A hyperlink control shows its text as one link.
std::wstring TextFor(const ControlSpec& spec) {
    std::wstring text = WideFromGbk(spec.text);
    if (spec.kind == ControlKind::Hyperlink) text = L"<a>" + text + L"</a>";
    return text;
}

// A drop-down's height is that of its edit field plus the opened list.
int HeightFor(const ControlSpec& spec) {
    constexpr int kDropDownListHeight = 160;
    return spec.kind == ControlKind::DropDownList || spec.kind == ControlKind::DropDownCombo
               ? spec.height + kDropDownListHeight
               : spec.height;
}

// Selects all of an edit field's text when it receives the focus. A click that brings
// the focus goes on to place the caret, so the text is selected again when the button
// comes up, unless the click dragged a selection of its own.
LRESULT CALLBACK SelectAllOnFocus(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                  DWORD_PTR focused_by_click) {
    switch (message) {
        case WM_SETFOCUS: {
            const LRESULT result = ::DefSubclassProc(edit, message, wparam, lparam);
            ::SendMessageW(edit, EM_SETSEL, 0, -1);
            ::SetWindowSubclass(edit, &SelectAllOnFocus, id, ::GetKeyState(VK_LBUTTON) < 0);
            return result;
        }
        case WM_LBUTTONUP: {
            const LRESULT result = ::DefSubclassProc(edit, message, wparam, lparam);
            if (focused_by_click) {
                DWORD start = 0, end = 0;
                ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                if (start == end) ::SendMessageW(edit, EM_SETSEL, 0, -1);
                ::SetWindowSubclass(edit, &SelectAllOnFocus, id, FALSE);
            }
            return result;
        }
        case WM_NCDESTROY: ::RemoveWindowSubclass(edit, &SelectAllOnFocus, id); break;
    }
    return ::DefSubclassProc(edit, message, wparam, lparam);
}

// A group box draws only its frame and caption, so whatever was on the screen before
// stays inside it until the window repaints beneath. Erased with the window's own
// background, it hides what lies under it as a container should: a keyboard shown over
// other controls does not let them show between its keys.
LRESULT CALLBACK EraseWithWindowBackground(HWND group_box, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                           DWORD_PTR) {
    switch (message) {
        case WM_ERASEBKGND: {
            const auto dc = reinterpret_cast<HDC>(wparam);
            HWND window = ::GetParent(group_box);
            POINT origin{0, 0};
            ::MapWindowPoints(group_box, window, &origin, 1);
            POINT previous{};
            ::OffsetWindowOrgEx(dc, origin.x, origin.y, &previous);
            ::SendMessageW(window, WM_ERASEBKGND, wparam, 0);
            ::SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
            return TRUE;
        }
        case WM_NCDESTROY: ::RemoveWindowSubclass(group_box, &EraseWithWindowBackground, id); break;
    }
    return ::DefSubclassProc(group_box, message, wparam, lparam);
}

// A status bar takes its parts' right edges.
void SetParts(HWND status_bar, std::span<const int> widths, int dpi) {
    std::vector<int> edges;
    int right = 0;
    for (int width : widths) {
        right += ScaleToDpi(width, dpi);
        edges.push_back(width < 0 ? -1 : right);
    }
    if (edges.empty()) return;
    ::SendMessageW(status_bar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

// The edit field of a control: the control itself, or a combo box's own edit.
HWND EditFieldOf(HWND control, ControlKind kind) {
    if (!IsCombo(kind)) return control;
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    return ::GetComboBoxInfo(control, &info) ? info.hwndItem : nullptr;
}

}  // namespace

const Controls::Entry& Controls::entry(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    BASE_CHECK(it != by_name_.end());
    return it->second;
}

HWND Controls::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second.hwnd;
}

HWND Controls::operator[](std::string_view name) const { return entry(name).hwnd; }

std::vector<HWND> Controls::membersOf(std::string_view container) const {
    std::vector<HWND> members;
    for (const std::string& name : order_) {
        for (std::string_view parent = by_name_.at(name).spec.parent; !parent.empty();
             parent = entry(parent).spec.parent) {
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
    HWND container_window = (*this)[container];
    std::vector<HWND> members = membersOf(container);
    if (visible) raise(container, members);
    ::ShowWindow(container_window, command);
    for (HWND member : members) ::ShowWindow(member, command);
}

// Members above their container, the container above what it covers.
void Controls::raise(std::string_view container, const std::vector<HWND>& members) const {
    constexpr UINT kRaise = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos((*this)[container], HWND_TOP, 0, 0, 0, 0, kRaise);
    for (HWND member : members) ::SetWindowPos(member, HWND_TOP, 0, 0, 0, 0, kRaise);
}

void Controls::setEnabled(std::string_view container, bool enabled) const {
    ::EnableWindow((*this)[container], enabled);
    for (HWND member : membersOf(container)) ::EnableWindow(member, enabled);
}

void Controls::moveTo(std::string_view name, int x, int y) {
    Entry& moved = by_name_.at(std::string(name));
    POINT container_origin{0, 0};
    if (!moved.spec.parent.empty()) container_origin = entry(moved.spec.parent).origin;
    const int dx = container_origin.x + x - moved.origin.x;
    const int dy = container_origin.y + y - moved.origin.y;
    std::vector<Entry*> shifted{&moved};
    for (HWND member : membersOf(name)) {
        for (auto& [member_name, member_entry] : by_name_) {
            if (member_entry.hwnd == member) shifted.push_back(&member_entry);
        }
    }
    for (Entry* e : shifted) {
        e->origin.x += dx;
        e->origin.y += dy;
        ::SetWindowPos(e->hwnd, nullptr, ScaleToDpi(e->origin.x, dpi_), ScaleToDpi(e->origin.y, dpi_), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

SIZE Controls::designedSize(std::string_view name) const {
    RECT bounds{};
    ::GetWindowRect((*this)[name], &bounds);
    return {::MulDiv(bounds.right - bounds.left, kDesignedDpi, dpi_), ::MulDiv(bounds.bottom - bounds.top, kDesignedDpi, dpi_)};
}

void Controls::rescale(int dpi, HFONT font) {
    dpi_ = dpi;
    font_ = font;
    for (const std::string& name : order_) {
        const Entry& e = by_name_.at(name);
        ::SetWindowPos(e.hwnd, nullptr, ScaleToDpi(e.origin.x, dpi), ScaleToDpi(e.origin.y, dpi),
                       ScaleToDpi(e.spec.width, dpi), ScaleToDpi(HeightFor(e.spec), dpi),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (font) ::SendMessageW(e.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (e.spec.kind == ControlKind::StatusBar) {
            SetParts(e.hwnd, e.spec.part_widths, dpi);
            ::SendMessageW(e.hwnd, WM_SIZE, 0, 0);  // its height follows the font
        }
    }
}

HWND Controls::recreate(std::string_view name, ControlKind kind) {
    Entry& replaced = by_name_.at(std::string(name));
    HWND previous = replaced.hwnd;
    replaced.spec.kind = kind;
    replaced.hwnd = create(replaced.spec, replaced.origin);
    // Same place in the tab and drawing order as before.
    ::SetWindowPos(replaced.hwnd, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::EnableWindow(replaced.hwnd, ::IsWindowEnabled(previous));
    ::ShowWindow(replaced.hwnd, ::IsWindowVisible(previous) ? SW_SHOWNA : SW_HIDE);
    ::DestroyWindow(previous);
    return replaced.hwnd;
}

HWND Controls::create(const ControlSpec& spec, POINT origin) const {
    const ClassAndStyle kind = ClassFor(spec.kind);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style | spec.style;
    HWND hwnd = ::CreateWindowExW(0, kind.class_name, TextFor(spec).c_str(), style, ScaleToDpi(origin.x, dpi_),
                                  ScaleToDpi(origin.y, dpi_), ScaleToDpi(spec.width, dpi_),
                                  ScaleToDpi(HeightFor(spec), dpi_), window_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), ::GetModuleHandleW(nullptr),
                                  nullptr);
    BASE_CHECK(hwnd != nullptr);
    if (font_) ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    if (spec.text_limit > 0) {
        const UINT limit_message = IsCombo(spec.kind) ? CB_LIMITTEXT : EM_LIMITTEXT;
        ::SendMessageW(hwnd, limit_message, static_cast<WPARAM>(spec.text_limit), 0);
    }
    if (spec.kind == ControlKind::ListView)
        ListView_SetExtendedListViewStyle(hwnd, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    if (spec.kind == ControlKind::StatusBar) SetParts(hwnd, spec.part_widths, dpi_);
    if (spec.kind == ControlKind::GroupBox) {
        constexpr UINT_PTR kEraseId = 2;
        ::SetWindowSubclass(hwnd, &EraseWithWindowBackground, kEraseId, 0);
    }
    if (spec.select_all_on_focus) {
        constexpr UINT_PTR kSelectAllId = 1;
        if (HWND edit = EditFieldOf(hwnd, spec.kind)) ::SetWindowSubclass(edit, &SelectAllOnFocus, kSelectAllId, FALSE);
    }
    return hwnd;
}

void SetStatusPartText(HWND status_bar, int part, std::string_view gbk_text) {
    ::SendMessageW(status_bar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(WideFromGbk(gbk_text).c_str()));
}

POINT Controls::originOf(const ControlSpec& spec) const {
    POINT at{spec.x, spec.y};
    if (!spec.parent.empty()) {
        auto container = by_name_.find(std::string(spec.parent));
        BASE_CHECK(container != by_name_.end());  // containers come first in a table
        at.x += container->second.origin.x;
        at.y += container->second.origin.y;
    }
    return at;
}

void Controls::add(std::span<const ControlSpec> table) {
    // Each row gets its place first (containers come before their members), then the
    // rows are created in their drawing order: a new control lies beneath its siblings,
    // so no control needs moving in the order afterwards.
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const ControlSpec& spec = table[row];
        const std::string name(spec.name);
        by_name_[name] = {nullptr, spec, originOf(spec)};
        order_.push_back(name);
        rows.push_back(row);
    }
    const auto is_member_of = [&](const ControlSpec& spec, std::string_view container) {
        for (std::string_view parent = spec.parent; !parent.empty(); parent = entry(parent).spec.parent) {
            if (parent == container) return true;
        }
        return false;
    };
    // Inputs on top in table order, then labels, then group boxes, each lower layer with
    // a later row above an earlier one, as in the designer (a caption label spanning a
    // panel must not cover the labels placed on it).
    std::vector<std::size_t> top_down;
    for (std::size_t row : rows) {
        if (LayerOf(table[row].kind) == 2) top_down.push_back(row);
    }
    for (int layer = 1; layer >= 0; --layer) {
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (LayerOf(table[*row].kind) == layer) top_down.push_back(*row);
        }
    }
    // A panel is opaque: it lies above what it covers and beneath what it holds, its
    // last member on top.
    for (std::size_t panel : rows) {
        if (table[panel].kind != ControlKind::Panel) continue;
        std::vector<std::size_t> raised{panel};
        for (std::size_t row : rows) {
            if (is_member_of(table[row], table[panel].name)) raised.insert(raised.begin(), row);
        }
        std::erase_if(top_down, [&](std::size_t row) { return std::ranges::find(raised, row) != raised.end(); });
        top_down.insert(top_down.begin(), raised.begin(), raised.end());
    }
    for (std::size_t row : top_down) {
        Entry& e = by_name_.at(std::string(table[row].name));
        e.hwnd = create(e.spec, e.origin);
    }
    const bool has_group_box = std::ranges::any_of(table, [](const ControlSpec& spec) {
        return spec.kind == ControlKind::GroupBox;
    });
    if (has_group_box) {
        const LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
        ::SetWindowLongPtrW(window_, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CLIPCHILDREN));
    }
}

Controls BuildControls(HWND window, std::span<const ControlSpec> table, HFONT font, int dpi) {
    Controls controls;
    controls.window_ = window;
    controls.font_ = font;
    controls.dpi_ = dpi;
    controls.add(table);
    return controls;
}

}  // namespace win32
