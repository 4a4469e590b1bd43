// Driver pieces for the card editor's end-to-end tests: the card database of a run
// directory, set up before the program starts and read after it has ended; the main
// window's card list read and selected from outside; and the editor's controls, the
// input box and message boxes worked by their ids.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "cards/security_card.h"
#include "ui_driver.h"

namespace uitest {

// Code page 936 texts (the test sources' literals) as the tool's UTF-8 arguments.
std::string Utf8(const std::string& gbk);

class CardFile {
public:
    explicit CardFile(const RunDirectory& run);

    // Adds a card as the card tool does, creating the database and the type as needed.
    // `grid` separates rows with ";". False when the tool refused.
    bool addCard(const std::string& type, const std::string& account, const std::string& serial = "1234-5678",
                 const std::string& grid = "11-12;21-22", bool across = true);
    // Stores a different orientation text in the card of `account`.
    bool setOrientation(const std::string& account, const std::string& orientation);
    bool addType(const std::string& type);

    std::vector<cards::SecurityCard> cards() const;
    std::vector<std::string> types() const;

private:
    std::string path_;  // UTF-8
};

// The main window's card list, read from the other process: rows of cells.
std::vector<std::vector<std::wstring>> CardListRows(HWND main_window);
// Makes `row` the list's only selected row.
void SelectCardListRow(HWND main_window, int row);
bool EmptyStorePanelShown(HWND main_window);

enum class EditorCommand { Add, Edit };
// Gives the main window the add or edit command, as its menu does.
void SendCardCommand(HWND main_window, EditorCommand command);

// The editor once it shows (nullptr on timeout).
HWND WaitForEditor(const Program& program, std::chrono::milliseconds timeout = kDefaultTimeout);
HWND WaitForInputBox(const Program& program);

std::wstring ControlText(HWND window, int id);
void SetControlText(HWND window, int id, const std::wstring& text);
// Presses a button without waiting for what it does (it may open a modal box).
void ClickControl(HWND window, int id);

std::vector<std::wstring> ComboEntries(HWND window, int id);
int ComboSelection(HWND window, int id);  // -1: none
void SelectComboEntry(HWND window, int id, int index);

// Moves the mouse, as the user does, to a point of a control's client area.
void MoveMouseTo(HWND control, POINT client_point);

// Reads the next message box, checks nothing, presses `button` and waits until it is gone.
std::optional<MessageBoxInfo> AnswerNextBox(const Program& program, int button = IDOK);

}  // namespace uitest
