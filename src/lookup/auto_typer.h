// AutoTyper: types the values of the last answer into the program in front, one per
// hotkey press or all three with a pause after each. It reads the answer and the two
// typing controls through TypingHost and reaches the other program through InputTarget,
// so the counting and pacing are tested without a window system. The result text is
// read anew before every value: a pause lets other events run, and one of them may
// clear or replace the answer; once it shows the empty form, nothing more is typed.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace lookup {

// The window that receives the characters; 0 for none.
using TargetWindow = std::uintptr_t;

// The other program's side: whoever has the keyboard focus in the foreground window.
class InputTarget {
public:
    virtual ~InputTarget() = default;
    // Asked before every value, so a form that moves its own focus gets each value in
    // the field current at that moment.
    virtual TargetWindow foregroundFocus() = 0;
    // Every byte as one character message, first to last.
    virtual void postText(TargetWindow window, std::string_view bytes) = 0;
};

// The main window's side: the answer's text as the query panel shows it, the two typing
// controls, and a pause that keeps the window's messages flowing.
class TypingHost {
public:
    virtual ~TypingHost() = default;
    virtual std::string resultText() = 0;
    virtual bool fullInputMode() = 0;
    virtual int speedIndex() = 0;  // the selected entry of the speed list; -1 for none
    virtual void pause(std::chrono::milliseconds duration) = 0;
};

class AutoTyper {
public:
    AutoTyper(TypingHost& host, InputTarget& target) : host_(host), target_(target) {}

    // The next value, or in full-input mode the next three with the chosen pause after
    // each; nothing while the answer is the empty form.
    void onHotkey();
    // The next press starts again at the first value.
    void reset() { typed_count_ = 0; }
    // How many values of the current answer single presses have typed: 0, 1 or 2.
    int typedCount() const { return typed_count_; }

private:
    // False, typing nothing, when there is no answer.
    bool typeNextValue();

    TypingHost& host_;
    InputTarget& target_;
    int typed_count_ = 0;
};

}  // namespace lookup
