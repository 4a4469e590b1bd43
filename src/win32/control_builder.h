// The one generic control builder: each window describes its controls in a table (the
// designed name, kind, containing control, pixel geometry at 96 DPI, text, extra style,
// command id) and BuildControls creates them all. Controls inside a group box or panel
// are positioned relative to it but created as children of the window itself, so their
// notifications reach the window; the Controls map remembers who belongs where.
// Group boxes sit at the bottom of the sibling order, so their members draw over them,
// and erase with the window's background; a container that is shown comes to the top
// with its members, so a panel or keyboard shown over other controls covers them.
// A window may build a further table later (controls it seldom shows), into the same
// Controls, with the font and DPI it has then.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win32/control_name.h"
#include "win32/dpi.h"

namespace win32 {

enum class ControlKind {
    GroupBox,
    Label,
    Edit,
    Button,
    CheckBox,
    RadioButton,
    DropDownList,  // not editable
    ComboBox,      // edit field only, no drop-down
    DropDownCombo, // editable, with a drop-down
    ListView,      // report style with grid lines and full-row selection
    Hyperlink,
    Picture,
    Panel,         // a plain container that is shown and hidden with its members
    Separator,     // an etched horizontal line
    StatusBar,     // along the window's bottom edge, whatever the table's place; see part_widths
};

struct ControlSpec {
    std::string_view name;    // designed name, code page 936
    ControlKind kind;
    std::string_view parent;  // designed name of the container; empty: the window
    int x, y, width, height;  // designed pixels, relative to the container
    std::string_view text = {};
    DWORD style = 0;          // extra window style (ES_READONLY, ES_UPPERCASE, ...)
    int id = 0;               // command id; 0 for none
    int text_limit = 0;       // edit boxes: characters; 0 for the default
    bool select_all_on_focus = false;  // edit boxes and combo boxes: typing replaces the text
    std::span<const int> part_widths = {};  // status bars: designed part widths; -1 takes the rest
};

// A table row for a named control: its designed name and command id come from `name`.
constexpr ControlSpec Spec(const ControlName& name, ControlKind kind, std::string_view parent, int x, int y,
                           int width, int height, std::string_view text = {}, DWORD style = 0, int text_limit = 0) {
    return {name.text, kind, parent, x, y, width, height, text, style, name.id, text_limit};
}

class Controls {
public:
    // The control of a designed name; nullptr when the table had none.
    HWND find(std::string_view name) const;
    HWND operator[](std::string_view name) const;  // a name of the table, or a bug

    // Every control inside the container, at any depth, in table order.
    std::vector<HWND> membersOf(std::string_view container) const;

    // Shows or hides a container with everything in it.
    void setVisible(std::string_view container, bool visible) const;
    // Enables or disables a container with everything in it.
    void setEnabled(std::string_view container, bool enabled) const;

    // Moves a control, with everything in it, to a designed position relative to its
    // container.
    void moveTo(std::string_view name, int x, int y);
    ControlKind kindOf(std::string_view name) const { return entry(name).spec.kind; }
    // The designed size (96 DPI) of a control as it is now.
    SIZE designedSize(std::string_view name) const;

    // Lays every control out anew at another DPI, from its designed place and size, and
    // gives it `font` (made for that DPI). A window calls it when it moves to a monitor
    // with another DPI.
    void rescale(int dpi, HFONT font);
    int dpi() const { return dpi_; }

    // Destroys the control and creates it anew as `kind` in the same place, with the
    // same id, text and font (for styles that cannot change on a live control).
    HWND recreate(std::string_view name, ControlKind kind);

    // Builds a further table into the window, as BuildControls builds the first one;
    // its containers may be controls built before. Its controls lie beneath those built
    // before until a container of theirs is shown.
    void add(std::span<const ControlSpec> table);

private:
    friend Controls BuildControls(HWND, std::span<const ControlSpec>, HFONT, int);
    struct Entry {
        HWND hwnd;
        ControlSpec spec;
        POINT origin;  // designed position on the window
    };
    HWND create(const ControlSpec& spec, POINT origin) const;
    POINT originOf(const ControlSpec& spec) const;
    const Entry& entry(std::string_view name) const;
    // Brings a container, then its members, to the top of the drawing order.
    void raise(std::string_view container, const std::vector<HWND>& members) const;

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    std::unordered_map<std::string, Entry> by_name_;
    std::vector<std::string> order_;
};

// Shows a text in one part (from 0) of a status bar.
void SetStatusPartText(HWND status_bar, int part, std::string_view gbk_text);

// Creates the controls of the table in order (containers before their members) on
// `window`, each with `font`, scaled from 96 DPI to `dpi`. A window holding a group box
// loses WS_CLIPCHILDREN: a group box has no background of its own (it erases with the
// window's), so the window must paint beneath it.
Controls BuildControls(HWND window, std::span<const ControlSpec> table, HFONT font, int dpi = 96);

}  // namespace win32
