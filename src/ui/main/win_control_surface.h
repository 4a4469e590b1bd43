// The real controls behind ControlSurface: the main window's controls as the builder
// made them, addressed by their designed names.
#pragma once

#include "ui/main/control_surface.h"
#include "win32/control_builder.h"
#include "win32/dialog_focus.h"

namespace ui {

class WinControlSurface final : public ControlSurface {
public:
    WinControlSurface(win32::Controls& controls, win32::DialogFocus& focus) : controls_(controls), focus_(focus) {}

    std::string text(std::string_view control) const override;
    void setText(std::string_view control, std::string_view text) override;
    void setEnabled(std::string_view control, bool enabled) override;
    void setVisible(std::string_view control, bool visible) override;
    bool isVisible(std::string_view control) const override;
    void focus(std::string_view control) override;
    ControlSize size(std::string_view control) const override;
    void moveTo(std::string_view control, int x, int y) override;
    void typeAtEnd(std::string_view control, std::string_view text) override;
    void clearRows(std::string_view list) override;
    void appendRow(std::string_view list, std::span<const std::string_view> cells) override;
    void beginRows(std::string_view list, std::size_t expected_rows) override;
    void endRows(std::string_view list) override;
    int currentRow(std::string_view list) const override;
    std::string cellText(std::string_view list, int row, int column) const override;
    void clearEntries(std::string_view combo) override;
    void addEntry(std::string_view combo, std::string_view text) override;
    int selectedEntry(std::string_view combo) const override;
    void selectEntry(std::string_view combo, int index) override;
    void setDropDown(std::string_view combo, bool drop_down) override;

    // How many times a list has been emptied: rows of different fillings are different
    // cards even at the same index.
    unsigned listFillings() const { return list_fillings_; }

private:
    win32::Controls& controls_;
    win32::DialogFocus& focus_;
    unsigned list_fillings_ = 0;
};

}  // namespace ui
