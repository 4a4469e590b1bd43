// ControlSurface: what the main window's panels do to its controls, named by their
// designed names. The panels' decisions are written against it and tested natively with
// a recording fake; the window's side only reads and writes the real controls.
#pragma once

#include <string>
#include <string_view>

#include "ui/main/row_source.h"

namespace ui {

struct ControlSize {
    int width = 0;
    int height = 0;
};

class ControlSurface {
public:
    virtual ~ControlSurface() = default;

    virtual std::string text(std::string_view control) const = 0;
    virtual void setText(std::string_view control, std::string_view text) = 0;
    // A container is enabled, shown or hidden with everything inside it.
    virtual void setEnabled(std::string_view control, bool enabled) = 0;
    virtual void setVisible(std::string_view control, bool visible) = 0;
    virtual bool isVisible(std::string_view control) const = 0;
    virtual void focus(std::string_view control) = 0;
    // Designed pixels; positions relative to the control's container, members move along.
    virtual ControlSize size(std::string_view control) const = 0;
    virtual void moveTo(std::string_view control, int x, int y) = 0;

    // Edit boxes: the text as typing would leave it after appending `text` at the end
    // (the box's limit and letter conversion apply).
    virtual void typeAtEnd(std::string_view control, std::string_view text) = 0;

    // Report lists hold only the number of their rows and ask `rows` for the texts of
    // those they draw, so a list of any length fills at once. `rows` stays alive and
    // unchanged until the next showRows; afterwards no row is current (-1: none).
    virtual void showRows(std::string_view list, const RowSource& rows) = 0;
    virtual int currentRow(std::string_view list) const = 0;

    // Drop-down lists and combo boxes: entries, the selected one an index (-1: none).
    virtual void clearEntries(std::string_view combo) = 0;
    virtual void addEntry(std::string_view combo, std::string_view text) = 0;
    virtual int selectedEntry(std::string_view combo) const = 0;
    virtual void selectEntry(std::string_view combo, int index) = 0;
    // A combo box is either an edit field alone or an editable drop-down.
    virtual void setDropDown(std::string_view combo, bool drop_down) = 0;
};

// Everything the user is told, and the clipboard.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual void showError(std::string_view text) = 0;
    virtual void showInformation(std::string_view text) = 0;
    virtual void showPlain(std::string_view text) = 0;  // no icon
    virtual bool askYesNo(std::string_view text) = 0;   // true for Yes
    virtual void copyToClipboard(std::string_view text) = 0;
};

}  // namespace ui
