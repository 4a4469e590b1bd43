// Stand-ins for the panels' outside world where a test or benchmark needs none of it:
// a typer that types nothing. Shared so the test and the benchmark stay alike.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "lookup/auto_typer.h"

namespace ui::testing {

class NoTyping final : public lookup::TypingHost, public lookup::InputTarget {
public:
    std::string resultText() override { return {}; }
    bool fullInputMode() override { return false; }
    int speedIndex() override { return -1; }
    void pause(std::chrono::milliseconds) override {}
    lookup::TargetWindow foregroundFocus() override { return 0; }
    void postText(lookup::TargetWindow, std::string_view) override {}
};

}  // namespace ui::testing
