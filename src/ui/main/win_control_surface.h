// The real controls behind ControlSurface: the main window's controls as the builder
// made them, addressed by their designed names.
#pragma once

#include <map>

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
    void showRows(std::string_view list, const RowSource& rows) override;
    int currentRow(std::string_view list) const override;
    void clearEntries(std::string_view combo) override;
    void addEntry(std::string_view combo, std::string_view text) override;
    int selectedEntry(std::string_view combo) const override;
    void selectEntry(std::string_view combo, int index) override;
    void setDropDown(std::string_view combo, bool drop_down) override;

    // A list's questions about its rows (their texts, a row by typed characters), sent
    // to the window that holds it: true, with the answer, when it was one of them.
    bool answerRowRequest(NMHDR& header, LRESULT& answer) const;

    // How many times a list has been emptied: rows of different fillings are different
    // cards even at the same index.
    unsigned listFillings() const { return list_fillings_; }

private:
    win32::Controls& controls_;
    win32::DialogFocus& focus_;
    unsigned list_fillings_ = 0;
    std::map<HWND, const RowSource*> row_sources_;
};

}  // namespace ui
