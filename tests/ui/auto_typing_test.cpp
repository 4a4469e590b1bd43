// Alt+P typing into another program's login form, driven from outside: the program and
// the form are two processes, the hotkey is pressed through SendInput.
#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "login_form_driver.h"
#include "program_session.h"
#include "query_panel_driver.h"
#include "ui/about/about_controls.h"

namespace uitest {
namespace {

// A1, B2 and C3 of this card (letters across) are 13, 15 and 55; D1, A2 and F4 are 45, 99 and 32.
constexpr char kSampleGrid[] = "13-15-23-45-55-82;99-15-21-16-45-33;72-33-55-66-88-99;31-54-1-45-8-32";
const std::wstring kSampleResult = ResultText(L"13", L"15", L"55");

enum Speed { kFastest = 0, kMedium = 3, kSlowest = 5 };

std::string Setting(const RunDirectory& run, const wchar_t* key) {
    wchar_t value[64] = {};
    ::GetPrivateProfileStringW(L"hotkey", key, L"(missing)", value, 64, run.file(L"config.ini").c_str());
    return std::string(value, value + std::wcslen(value));
}

// The program with the sample card selected and its typing settings as given; the
// login form comes beside it once the answer is there.
//
// Under Wine on a display without a window manager, each change of the window in front
// reaches the programs late, as X focus events. Two changes in quick succession can
// leave the second one undone, so every test changes the window in front only once per
// step: the panel's coordinate boxes, which move the program's focus on by themselves
// (bringing the program to the front), are filled while the program is in front.
class AutoTyping : public ProgramTest {
protected:
    void start(bool full_input, Speed speed) {
        run.writeSetting("hotkey", "onehot", full_input ? "1" : "0");
        run.writeSetting("hotkey", "onehotspeed", std::to_string(speed));
        ASSERT_TRUE(ProgramTest::start({{.type = "game", .account = "player", .grid = kSampleGrid}}, Front::Leave));
        panel.emplace(window);
        ASSERT_TRUE(panel->selectCard(0));
    }

    void openForm(LoginForm::Options options = {}) {
        form.emplace(run, options);
        ASSERT_TRUE(form->activate(1));
    }

    // Presses Alt+P and waits until the form's boxes hold `expected`.
    ::testing::AssertionResult pressAndExpect(const std::vector<std::string>& expected) {
        if (form->typeWithHotkey(expected)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the boxes hold " << ::testing::PrintToString(form->received().boxes);
    }

    std::optional<QueryPanelDriver> panel;
    std::optional<LoginForm> form;
};

TEST_F(AutoTyping, SinglePressesTypeOneValueEachIntoTheFocusedBoxAndStartOverAfterTheThird) {
    ASSERT_NO_FATAL_FAILURE(start(false, kMedium));
    ASSERT_TRUE(panel->query(L"A1", L"B2", L"C3", kSampleResult));
    ASSERT_NO_FATAL_FAILURE(openForm());
    EXPECT_TRUE(pressAndExpect({"13", "", ""}));
    EXPECT_TRUE(pressAndExpect({"1315", "", ""}));
    ASSERT_TRUE(form->activate(3));  // the user clicks into another box
    EXPECT_TRUE(pressAndExpect({"1315", "", "55"}));
    EXPECT_TRUE(pressAndExpect({"1315", "", "5513"}));
    EXPECT_TRUE(form->received().only_characters_with_zero_key_data);
}

TEST_F(AutoTyping, FullInputTypesAllThreeInOrderAtEachSpeed) {
    ASSERT_NO_FATAL_FAILURE(start(true, kMedium));
    ASSERT_TRUE(panel->query(L"A1", L"B2", L"C3", kSampleResult));
    ASSERT_NO_FATAL_FAILURE(openForm());
    EXPECT_TRUE(pressAndExpect({"131555", "", ""}));
    panel->pickSpeed(kFastest);
    EXPECT_TRUE(pressAndExpect({"131555131555", "", ""}));  // the count was back at 0
    EXPECT_TRUE(form->received().only_characters_with_zero_key_data);
}

TEST_F(AutoTyping, TheEmptyFormTypesNothing) {
    ASSERT_NO_FATAL_FAILURE(start(true, kFastest));
    panel->setCoordinates(L"A1", L"B2", L"C3");
    ASSERT_TRUE(WaitUntil([&] { return panel->focusedControl() == panel->control(ui::main_controls::按钮2); }));
    ASSERT_NO_FATAL_FAILURE(openForm());
    PressTypingHotkey();
    // The click is queued behind the hotkey, so the hotkey still meets the empty form.
    panel->clickQueryButtonLater();
    ASSERT_TRUE(WaitUntil([&] { return panel->resultText() == kSampleResult; }));
    EXPECT_TRUE(pressAndExpect({"131555", "", ""}));
}

TEST_F(AutoTyping, ANewAnswerStartsAtItsFirstValue) {
    ASSERT_NO_FATAL_FAILURE(start(false, kMedium));
    ASSERT_TRUE(panel->query(L"A1", L"B2", L"C3", kSampleResult));
    ASSERT_NO_FATAL_FAILURE(openForm());
    EXPECT_TRUE(pressAndExpect({"13", "", ""}));

    ASSERT_TRUE(panel->bringToFront());
    ASSERT_TRUE(panel->clearAnswer());
    ASSERT_TRUE(panel->query(L"D1", L"A2", L"F4", ResultText(L"45", L"99", L"32")));
    ASSERT_TRUE(form->activate(2));
    EXPECT_TRUE(pressAndExpect({"13", "45", ""}));
    EXPECT_TRUE(pressAndExpect({"13", "4599", ""}));
}

TEST_F(AutoTyping, AFormThatMovesItsFocusGetsEachValueInTheBoxCurrentAtThatMoment) {
    ASSERT_NO_FATAL_FAILURE(start(false, kSlowest));
    ASSERT_TRUE(panel->query(L"A1", L"B2", L"C3", kSampleResult));
    ASSERT_NO_FATAL_FAILURE(openForm({.boxes = 3, .advance_after = 2}));
    EXPECT_TRUE(pressAndExpect({"13", "", ""}));
    EXPECT_TRUE(pressAndExpect({"13", "15", ""}));
    EXPECT_TRUE(pressAndExpect({"13", "15", "55"}));

    // In one go: the pause after each value gives the form its time to move on.
    ASSERT_TRUE(form->activate(1));
    panel->clickFullInput();
    ASSERT_TRUE(panel->fullInputTicked());
    EXPECT_TRUE(pressAndExpect({"1313", "1515", "5555"}));
}

// The menu shortcuts work between the values of a full-input run, as they do outside it:
// F2, given while the run waits after its first value, opens the About window at once.
TEST_F(AutoTyping, AShortcutTakesEffectWhileFullInputPauses) {
    ASSERT_NO_FATAL_FAILURE(start(true, kSlowest));
    ASSERT_TRUE(panel->query(L"A1", L"B2", L"C3", kSampleResult));
    ASSERT_NO_FATAL_FAILURE(openForm());
    const HWND main_window = program->waitForMainWindow();
    ASSERT_TRUE(form->typeWithHotkey({"13", "", ""}));
    // The key as the window would get it were it in front; the form keeps the front.
    ::PostMessageW(main_window, WM_KEYDOWN, VK_F2, 1);
    HWND about = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND shown : program->visibleWindows())
            if (ClassName(shown) == ui::about_controls::kWindowClass) about = shown;
        return about != nullptr;
    }));
    // The About window is modal: the run goes on only once it has closed.
    EXPECT_NE(form->received().boxes.at(0), "131555");
    ::PostMessageW(about, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(about); }));
}

TEST_F(AutoTyping, SettingsAreWrittenOnChangeAndRestoredAtTheNextStart) {
    {
        Program first(run);
        HWND main_window = first.waitForMainWindow();
        ASSERT_NE(main_window, nullptr);
        QueryPanelDriver first_panel(main_window);
        EXPECT_TRUE(first_panel.fullInputTicked());  // the defaults
        EXPECT_EQ(first_panel.speedIndex(), kMedium);
        EXPECT_EQ(Setting(run, L"onehot"), "(missing)");  // nothing written at start

        first_panel.clickFullInput();
        EXPECT_TRUE(WaitUntil([&] { return Setting(run, L"onehot") == "0"; }));
        first_panel.pickSpeed(1);
        EXPECT_TRUE(WaitUntil([&] { return Setting(run, L"onehotspeed") == "1"; }));
        first_panel.clickFullInput();
        EXPECT_TRUE(WaitUntil([&] { return Setting(run, L"onehot") == "1"; }));
        first_panel.clickFullInput();
        first_panel.pickSpeed(kSlowest);
        EXPECT_TRUE(WaitUntil([&] { return Setting(run, L"onehot") == "0" && Setting(run, L"onehotspeed") == "5"; }));
    }
    Program second(run);
    HWND main_window = second.waitForMainWindow();
    ASSERT_NE(main_window, nullptr);
    QueryPanelDriver second_panel(main_window);
    EXPECT_FALSE(second_panel.fullInputTicked());
    EXPECT_EQ(second_panel.speedIndex(), kSlowest);
}

TEST(AutoTypingSettings, StoredValuesAreReadAsTheStartUpRulesSay) {
    const struct {
        std::string onehot, onehotspeed;
        bool ticked;
        int speed_index;
    } cases[] = {
        {"1", "9", true, kSlowest},  // above the last entry: the last
        {"0", "-1", false, -1},      // negative: no entry
        {"01", "2abc", false, 2},    // only "1" itself ticks; digits up to the first other byte
        {"yes", "x", false, 0},      // not a number reads as 0
    };
    for (const auto& c : cases) {
        RunDirectory run(TestName() + Wide(c.onehotspeed));
        run.writeSetting("hotkey", "onehot", c.onehot);
        run.writeSetting("hotkey", "onehotspeed", c.onehotspeed);
        Program program(run);
        HWND main_window = program.waitForMainWindow();
        ASSERT_NE(main_window, nullptr) << c.onehotspeed;
        QueryPanelDriver panel(main_window);
        EXPECT_EQ(panel.fullInputTicked(), c.ticked) << c.onehot;
        EXPECT_EQ(panel.speedIndex(), c.speed_index) << c.onehotspeed;
    }
}

}  // namespace
}  // namespace uitest
