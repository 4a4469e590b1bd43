/*
 * Checks which values the typer posts, where they go and how far its count moves, using two fakes
 * in place of the window system. The fixture joins a scripted host and a recording target to one
 * typer; a test sets the fakes' fields, presses the hotkey and compares the recorded posts and
 * pauses. The count is the state that carries over between presses, so several tests mix modes,
 * resets and events inside a pause to see where the next value comes from.
 */
#include "lookup/auto_typer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lookup/query_outcome.h"

namespace lookup {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The last value also ends in a separator, yet the answer counts as three values, not four.
constexpr std::string_view kSampleAnswer = "13\r\n\r\n15\r\n\r\n55\r\n\r\n";
constexpr TargetWindow kFormField = 0x1234;

struct Post {
    TargetWindow window;
    std::string text;
    bool operator==(const Post&) const = default;
};

// Plays the other program: hands out the focused field (the next one of a script when
// the form moves its own focus) and records every text posted.
class RecordingTarget final : public InputTarget {
public:
    TargetWindow foregroundFocus() override {
        ++focus_queries;
        if (focus_script.empty()) return focus;
        const TargetWindow next = focus_script.front();
        focus_script.erase(focus_script.begin());
        return next;
    }
    // The bytes are copied because the view points into a string local to the typer's call and
    // would dangle once that call returns.
    void postText(TargetWindow window, std::string_view bytes) override { posts.push_back({window, std::string(bytes)}); }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const Post& post : posts) result.push_back(post.text);
        return result;
    }

    TargetWindow focus = kFormField;
    // Used up from the front, one entry per query; when it is empty, every query gets `focus`.
    std::vector<TargetWindow> focus_script;
    int focus_queries = 0;
    std::vector<Post> posts;
};

class FakeHost final : public TypingHost {
public:
    std::string resultText() override { return result_text; }
    bool fullInputMode() override { return full_input; }
    int speedIndex() override { return speed_index; }
    void pause(milliseconds duration) override {
        // Recorded before the event runs, so the pauses of a nested press come after this one.
        pauses.push_back(duration);
        // Events that run inside the pause.
        if (during_pause) std::exchange(during_pause, nullptr)();
    }

    std::string result_text{kSampleAnswer};
    bool full_input = false;
    int speed_index = 3;
    std::vector<milliseconds> pauses;
    // Runs in the first pause only: it is emptied before it is called, so a pause started from
    // inside it cannot run it again.
    std::function<void()> during_pause;
};

class AutoTyperTest : public ::testing::Test {
protected:
    FakeHost host;
    RecordingTarget target;
    // Declared after both fakes because it keeps references to them; they are destroyed after it.
    AutoTyper typer{host, target};
};

TEST_F(AutoTyperTest, SinglePressesTypeOneValueEachAndWrapAfterTheThird) {
    // The count after the third press is 0, not 3, so the fourth press starts over at "13".
    const std::vector<std::pair<std::string, int>> expected = {{"13", 1}, {"15", 2}, {"55", 0}, {"13", 1}};
    for (const auto& [value, count_after] : expected) {
        typer.onHotkey();
        ASSERT_FALSE(target.posts.empty());
        EXPECT_EQ(target.posts.back(), (Post{kFormField, value}));
        EXPECT_EQ(typer.typedCount(), count_after);
    }
    EXPECT_EQ(target.posts.size(), 4u);
    EXPECT_EQ(target.focus_queries, 4);
    EXPECT_TRUE(host.pauses.empty());
}

TEST_F(AutoTyperTest, FullInputTypesAllThreeWithThePauseOfTheSelectedSpeedAfterEach) {
    const struct {
        int speed_index;
        // The entry -1, no selection, is expected to pause for 0 ms, like entry 0.
        milliseconds pause;
    } speeds[] = {{0, 0ms}, {1, 50ms}, {2, 150ms}, {3, 300ms}, {4, 500ms}, {5, 1000ms}, {-1, 0ms}};
    host.full_input = true;
    for (const auto& speed : speeds) {
        host.speed_index = speed.speed_index;
        // Only the records need clearing: three values bring the count back to 0, so each speed
        // starts at the first value.
        host.pauses.clear();
        target.posts.clear();
        typer.onHotkey();
        EXPECT_EQ(target.texts(), (std::vector<std::string>{"13", "15", "55"})) << speed.speed_index;
        EXPECT_EQ(host.pauses, std::vector<milliseconds>(3, speed.pause)) << speed.speed_index;
        EXPECT_EQ(typer.typedCount(), 0);
    }
}

// The single press leaves the count at 1, so the run types the values at index 1, 2 and 0 and ends
// at 1 again. A full run does not restart at the first value.
TEST_F(AutoTyperTest, FullInputContinuesFromTheCountOfSinglePresses) {
    typer.onHotkey();
    host.full_input = true;
    typer.onHotkey();
    EXPECT_EQ(target.texts(), (std::vector<std::string>{"13", "15", "55", "13"}));
    EXPECT_EQ(typer.typedCount(), 1);
}

TEST_F(AutoTyperTest, TheEmptyFormTypesNothingInEitherMode) {
    host.result_text = std::string(kEmptyResultText);
    for (bool full_input : {false, true}) {
        host.full_input = full_input;
        typer.onHotkey();
    }
    EXPECT_TRUE(target.posts.empty());
    // The text is checked before the focus is asked for and before the count moves, so neither
    // changes here.
    EXPECT_EQ(target.focus_queries, 0);
    EXPECT_TRUE(host.pauses.empty());
    EXPECT_EQ(typer.typedCount(), 0);
}

TEST_F(AutoTyperTest, WithoutAFocusedControlNothingIsTypedButTheCountAdvances) {
    target.focus = 0;
    typer.onHotkey();
    EXPECT_TRUE(target.posts.empty());
    EXPECT_EQ(typer.typedCount(), 1);
    target.focus = kFormField;
    // The press without a focused control used up "13", so this one types "15".
    typer.onHotkey();
    EXPECT_EQ(target.posts, (std::vector<Post>{{kFormField, "15"}}));
}

TEST_F(AutoTyperTest, TheFocusIsAskedBeforeEveryValueSoAMovingFormGetsEachInItsCurrentField) {
    host.full_input = true;
    target.focus_script = {0x11, 0x12, 0x13};
    typer.onHotkey();
    EXPECT_EQ(target.posts, (std::vector<Post>{{0x11, "13"}, {0x12, "15"}, {0x13, "55"}}));
}

TEST_F(AutoTyperTest, ResetStartsTheNextAnswerAtItsFirstValue) {
    typer.onHotkey();
    typer.reset();
    EXPECT_EQ(typer.typedCount(), 0);
    host.result_text = "7\r\n\r\n8\r\n\r\n9\r\n\r\n";
    typer.onHotkey();
    EXPECT_EQ(target.texts(), (std::vector<std::string>{"13", "7"}));
}

TEST_F(AutoTyperTest, AnAnswerClearedDuringAPauseStopsTheRun) {
    // A re-query clicked between two values: the placeholder dash is never typed.
    host.full_input = true;
    // The first value has moved the count to 1 by now; the reset takes it to 0, and the next step
    // sees the empty form and returns before counting.
    host.during_pause = [&] {
        host.result_text = std::string(kEmptyResultText);
        typer.reset();
    };
    typer.onHotkey();
    EXPECT_EQ(target.texts(), std::vector<std::string>{"13"});
    EXPECT_EQ(typer.typedCount(), 0);
}

TEST_F(AutoTyperTest, AHotkeyInsideAPauseSharesTheCount) {
    host.full_input = true;
    // The run types "13", the nested press "15", and the run goes on with "55" and "13". Switching
    // full input off does not end the run, because the mode is read once at its start.
    host.during_pause = [&] {
        host.full_input = false;
        typer.onHotkey();
    };
    typer.onHotkey();
    EXPECT_EQ(target.texts(), (std::vector<std::string>{"13", "15", "55", "13"}));
    EXPECT_EQ(typer.typedCount(), 1);
}

TEST_F(AutoTyperTest, ValuesMissingFromTheLabelTypeNothing) {
    // While a failing query's error box is open the label holds only the values found.
    host.result_text = "13\r\n\r\n";
    // Presses two and three find no value at index 1 or 2 but still count, so the fourth wraps
    // round to "13".
    for (int press = 0; press < 4; ++press) typer.onHotkey();
    EXPECT_EQ(target.texts(), (std::vector<std::string>{"13", "13"}));

    // An empty value is a value: it types nothing, yet counts.
    target.posts.clear();
    // Four presses left the count at 1; without the reset the run would start at the second value.
    typer.reset();
    host.result_text = "\r\n\r\n15\r\n\r\n55\r\n\r\n";
    host.full_input = true;
    typer.onHotkey();
    EXPECT_EQ(target.texts(), (std::vector<std::string>{"", "15", "55"}));
}

}  // namespace
}  // namespace lookup
