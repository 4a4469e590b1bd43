// ControlSurface: what the main window's panels do to its controls, named by their
// designed names. The panels' decisions are written against it and tested natively with
// a recording fake; the window's side only reads and writes the real controls.
#pragma once

#include <span>
#include <string>
#include <string_view>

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

    // Report lists: rows of texts, the current row an index (-1: none).
    virtual void clearRows(std::string_view list) = 0;
    virtual void appendRow(std::string_view list, std::span<const std::string_view> cells) = 0;
    // Around appending many rows: the list is drawn once at the end, not after each row.
    virtual void beginRows(std::string_view list, std::size_t expected_rows) = 0;
    virtual void endRows(std::string_view list) = 0;
    virtual int currentRow(std::string_view list) const = 0;
    virtual std::string cellText(std::string_view list, int row, int column) const = 0;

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
