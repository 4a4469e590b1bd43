// The one generic control builder: each window describes its controls in a table (the
// designed name, kind, containing control, pixel geometry at 96 DPI, text, extra style,
// command id) and BuildControls creates them all. Controls inside a group box or panel
// are positioned relative to it but created as children of the window itself, so their
// notifications reach the window; the Controls map remembers who belongs where.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    ListView,      // report style with grid lines and full-row selection
    Hyperlink,
    Picture,
    Panel,         // an invisible container that is shown and hidden with its members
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
};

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

private:
    friend Controls BuildControls(HWND, std::span<const ControlSpec>, HFONT, int);
    struct Entry {
        HWND hwnd;
        std::string parent;
    };
    std::unordered_map<std::string, Entry> by_name_;
    std::vector<std::string> order_;
};

// Scales designed 96-DPI pixels to the given DPI.
int ScaleToDpi(int designed_pixels, int dpi);

// Creates the controls of the table in order (containers before their members) on
// `window`, each with `font`, scaled from 96 DPI to `dpi`.
Controls BuildControls(HWND window, std::span<const ControlSpec> table, HFONT font, int dpi = 96);

}  // namespace win32
