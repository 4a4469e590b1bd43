// Works the running program's card list and query panel from outside, through the
// controls' own messages: selects a list row, fills the coordinate boxes, clicks
// buttons, picks a typing speed, and reads the panel back. Controls are found by the
// command ids of the main window's control table. A click is the state change and the
// notification it sends, without a real mouse click: that would bring the program to
// the front, and under Wine its activation may land after a test has put the login
// form back in front.
#pragma once

#include <windows.h>

#include <string>

#include "ui/main/main_controls.h"
#include "ui_driver.h"

namespace uitest {

class QueryPanelDriver {
public:
    explicit QueryPanelDriver(HWND main_window) : main_(main_window) {}

    HWND control(ui::main_controls::ControlName name) const { return ::GetDlgItem(main_, name.id); }

    // Selects the row of the card list and waits until the panel has loaded its card.
    bool selectCard(int row);
    void setCoordinates(const std::wstring& first, const std::wstring& second, const std::wstring& third);
    // Empties the coordinate boxes when an answer is shown, then queries the three
    // coordinates and waits until the result label shows `expected_result` and the panel
    // has moved its focus on to the query button by itself.
    bool query(const std::wstring& first, const std::wstring& second, const std::wstring& third,
               const std::wstring& expected_result);
    // The query button clicked once more while an answer is shown: back to the empty form.
    bool clearAnswer();
    // Posted behind whatever the program has queued, a hotkey message included.
    void clickQueryButtonLater();

    // The control with the keyboard focus in the program's thread.
    HWND focusedControl() const;
    // As a click on its caption does; false when it does not come to the front.
    bool bringToFront() const;
    std::wstring resultText() const { return WindowText(control(ui::main_controls::标签4)); }
    bool fullInputTicked() const;
    int speedIndex() const;
    // As a user's click and pick do: the controls change and notify the window.
    void clickButton(ui::main_controls::ControlName button);
    void clickFullInput();
    void pickSpeed(int index);

private:
    HWND main_;
};

std::wstring ResultText(const std::wstring& first, const std::wstring& second, const std::wstring& third);
extern const std::wstring kEmptyResult;

}  // namespace uitest
