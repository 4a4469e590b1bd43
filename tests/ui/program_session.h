// What most end-to-end tests begin with, in one place: a run directory named after the
// test, cards put into its database with tessaro-cards, the program started there with
// its main window in front, and the main window's controls, card list and message
// boxes as the tests read and answer them. ProgramSession is one such start (a test may
// make several); ProgramTest is the fixture of a test that makes one.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui_driver.h"
#include "win32/control_name.h"

namespace uitest {

// "Suite.Test" of the running test, usable as a folder name (a parameter's "/" becomes "-").
std::wstring TestName();

// A card as tessaro-cards adds it; code page 936 texts, the grid's rows separated by ";".
struct SeedCard {
    std::string type = "QQ";
    std::string account;
    std::string serial = "1234-5678";
    // A1, B2 and C3 (letters across) are 13, 15 and 55.
    std::string grid = "13-15-23-45-55-82;99-15-21-16-45-33;72-33-55-66-88-99;31-54-1-45-8-32";
};

// Adds the cards with tessaro-cards, creating the database and the types as needed.
::testing::AssertionResult SeedCards(const RunDirectory& run, const std::vector<SeedCard>& cards);

inline constexpr char kInformationTitle[] = "信息：";

// Whether the main window is brought to the front once it shows. Tests that move the
// window in front themselves step by step leave it (see the auto-typing tests).
enum class Front { Bring, Leave };

class ProgramSession {
public:
    explicit ProgramSession(const std::wstring& name) : run(name) {}

    // Adds `cards`, starts the program and waits for its main window; failed, it says why.
    [[nodiscard]] ::testing::AssertionResult start(const std::vector<SeedCard>& cards = {}, Front front = Front::Bring);

    HWND control(const win32::ControlName& name) const { return Control(window, name.id); }
    std::wstring text(const win32::ControlName& name) const { return WindowText(control(name)); }

    // The card list, its accounts, and a click on a row: done once the query panel has
    // loaded the row's card.
    HWND list() const;
    std::vector<std::wstring> listedAccounts() const;
    void selectRow(int row);

    // Keys go to the program's focused control, as when its window is the active one.
    void press(const std::vector<WORD>& keys);

    // The next message box must say `text` with `icon`, under `title` (when none is given,
    // usual_box_title, or any title when that is empty). expectOpenBox leaves it open;
    // expectBox answers it with `button` and waits until it is gone.
    MessageBoxInfo expectOpenBox(const std::wstring& text, MessageBoxInfo::Icon icon, const char* title = nullptr);
    MessageBoxInfo expectOpenBox(const std::string& text, MessageBoxInfo::Icon icon, const char* title = nullptr);
    void expectBox(const std::wstring& text, MessageBoxInfo::Icon icon, int button = IDOK, const char* title = nullptr);
    void expectBox(const std::string& text, MessageBoxInfo::Icon icon, int button = IDOK, const char* title = nullptr);
    // Presses the box's button and waits until it is gone.
    void answer(const MessageBoxInfo& box, int button = IDOK);

    RunDirectory run;
    std::optional<Program> program;
    HWND window = nullptr;
    std::optional<std::string> usual_box_title = kInformationTitle;
};

class ProgramTest : public ::testing::Test, public ProgramSession {
protected:
    ProgramTest() : ProgramSession(TestName()) {}
};

}  // namespace uitest
