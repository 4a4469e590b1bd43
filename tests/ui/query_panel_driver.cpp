/*
 * Drives the query panel through messages to its controls, each change followed by the
 * notification that the main window would get from a user. Most calls use SendAndWait, and the
 * results are then polled from the labels, the focus and the button's state. One button both
 * queries and clears, so query() looks at the result label first to know which of the two a click
 * would do.
 */
#include "query_panel_driver.h"

#include <commctrl.h>

#include <vector>

namespace uitest {
namespace {

namespace ids = ui::main_controls;

void SetText(HWND window, const std::wstring& text) {
    SendAndWait(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

// Ends without line breaks, whereas ResultText ends with a blank line, so even an answer of three
// "-" differs from the empty form.
const std::wstring kEmptyResult = L"-\r\n\r\n-\r\n\r\n-";

std::wstring ResultText(const std::wstring& first, const std::wstring& second, const std::wstring& third) {
    return first + L"\r\n\r\n" + second + L"\r\n\r\n" + third + L"\r\n\r\n";
}

bool QueryPanelDriver::selectCard(int row) {
    if (!SelectListViewRow(control(ids::超级列表框1), row)) return false;
    // An enabled query button and a filled account field together are taken as the sign that a
    // card is loaded.
    return WaitUntil([&] { return ::IsWindowEnabled(control(ids::按钮2)) && !WindowText(control(ids::密保帐号)).empty(); });
}

bool QueryPanelDriver::query(const std::wstring& first, const std::wstring& second, const std::wstring& third,
                             const std::wstring& expected_result) {
    // With an answer still showing, the click below would empty the form instead of querying.
    if (resultText() != kEmptyResult && !clearAnswer()) return false;
    setCoordinates(first, second, third);
    clickButton(ids::按钮2);
    if (!WaitUntil([&] { return resultText() == expected_result; })) return false;
    // The panel moves its focus on by itself 800 ms after the last change of a box; under
    // Wine that brings the program to the front, so let it happen before the test goes on.
    return WaitUntil([&] { return focusedControl() == control(ids::按钮2); });
}

void QueryPanelDriver::setCoordinates(const std::wstring& first, const std::wstring& second,
                                      const std::wstring& third) {
    SetText(control(ids::编辑框4), first);
    SetText(control(ids::编辑框5), second);
    SetText(control(ids::编辑框6), third);
}

HWND QueryPanelDriver::focusedControl() const { return FocusedControl(main_); }

bool QueryPanelDriver::bringToFront() const {
    ::SetForegroundWindow(main_);
    return WaitUntil([&] { return ::GetForegroundWindow() == main_; });
}

bool QueryPanelDriver::clearAnswer() {
    clickButton(ids::按钮2);
    return WaitUntil([&] { return resultText() == kEmptyResult; });
}

void QueryPanelDriver::clickButton(ui::main_controls::ControlName button) {
    // The same WM_COMMAND a button sends its parent: id and BN_CLICKED in wParam, its handle in
    // lParam.
    SendAndWait(main_, WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED), reinterpret_cast<LPARAM>(control(button)));
}

void QueryPanelDriver::clickQueryButtonLater() {
    ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::按钮2.id, BN_CLICKED), reinterpret_cast<LPARAM>(control(ids::按钮2)));
}

bool QueryPanelDriver::fullInputTicked() const {
    return SendAndWait(control(ids::一键输入选择框), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected.
int QueryPanelDriver::speedIndex() const { return static_cast<int>(SendAndWait(control(ids::输入速度列表框), CB_GETCURSEL, 0, 0)); }

void QueryPanelDriver::clickFullInput() {
    // BM_SETCHECK notifies nobody, so the click is reported separately, and only after the tick
    // has changed, for a handler that reads the new state.
    SendAndWait(control(ids::一键输入选择框), BM_SETCHECK, fullInputTicked() ? BST_UNCHECKED : BST_CHECKED, 0);
    clickButton(ids::一键输入选择框);
}

void QueryPanelDriver::pickSpeed(int index) {
    HWND list = control(ids::输入速度列表框);
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself; without the message below the window would
    // not learn of the pick.
    SendAndWait(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendAndWait(main_, WM_COMMAND, MAKEWPARAM(ids::输入速度列表框.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

}  // namespace uitest
