// Message boxes and report-style list views of another process: a box's title, text,
// icon and buttons read and a button pressed; a list's rows read, one selected, and
// where a row lies.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver_windows.h"

namespace uitest {

struct MessageBoxInfo {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;
    enum class Icon { None, Error, Information, Question, Warning } icon = Icon::None;
    std::vector<int> buttons;  // dialog ids: IDOK, IDCANCEL, IDYES, IDNO, ...
};

bool IsMessageBox(HWND window);
// A box shows before it has its texts; it is read once it has them.
bool MessageBoxHasText(HWND box);
MessageBoxInfo ReadMessageBox(HWND window);
// Presses one of the box's buttons by its dialog id.
void AnswerMessageBox(const MessageBoxInfo& box, int button_id);

// Report-style list views of another process, read through memory lent in it.
std::vector<std::vector<std::wstring>> ListViewRows(HWND list, int columns);
int ListViewSelectedRow(HWND list);
// Makes `row` the only selected and the focused row, as a click would.
bool SelectListViewRow(HWND list, int row);
RECT ListViewRowBounds(HWND list, int row);  // client coordinates of the list

}  // namespace uitest
