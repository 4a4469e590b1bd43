// The desktop side of the main window driven from outside: the tray icon and its menu,
// showing, hiding and keeping on top, quitting, the menus' help items, the status bar,
// the help document, the maker's site and the About window. What the program asks the
// shell to open is caught by command_recorder through the shell's own associations.
#pragma once

#include <string>
#include <vector>

#include "desktop_driver.h"
#include "program_session.h"

namespace uitest {

// The host of the maker's address as a reader would pick it out.
std::wstring SiteHost();
// What the help items say when the help document is missing.
std::wstring HelpMissingText();
// The title bar shows the program's small icon: the icon's marked cell, in its own
// colour, lies at the caption's left end. (Wine answers no other process about a
// window's icons, neither WM_GETICON nor its class's; without them it shows its own.)
bool CaptionShowsTheProgramsIcon(HWND window);
// Pressed by message: the main window, raised by the tray icon, may lie over the button.
void CloseAbout(HWND about_window);

class Desktop : public ProgramTest {
protected:
    // One card, for the commands that act on the selected card.
    ::testing::AssertionResult startWithCard();
    // Right-clicks the tray icon; the menu once it shows and stays.
    HWND openTrayMenu();
    // Pops the tray menu up and walks it with the keyboard: each key in turn.
    void chooseFromTrayMenu(const std::vector<WORD>& keys);
    // The tray menu's check mark of "窗口置顶", looked at in the shown menu.
    bool trayMenuShowsCheckMark();
};

}  // namespace uitest
