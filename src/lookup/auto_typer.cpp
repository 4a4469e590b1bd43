#include "lookup/auto_typer.h"

#include <array>
#include <vector>

#include "base/split_text.h"
#include "lookup/query_outcome.h"

namespace lookup {
namespace {

using namespace std::chrono_literals;

constexpr int kValueCount = 3;
constexpr std::string_view kValueSeparator = "\r\n\r\n";

// The pause after each value in full-input mode, by entry of the speed list:
// 极速, 快速, 高速, 中速, 低速, 慢速.
constexpr std::array<std::chrono::milliseconds, 6> kPauseBySpeed = {0ms, 50ms, 150ms, 300ms, 500ms, 1000ms};

std::chrono::milliseconds PauseForSpeed(int speed_index) {
    if (speed_index < 0 || speed_index >= static_cast<int>(kPauseBySpeed.size())) return 0ms;  // no entry
    return kPauseBySpeed[static_cast<std::size_t>(speed_index)];
}

}  // namespace

void AutoTyper::onHotkey() {
    if (!host_.fullInputMode()) {
        typeNextValue();
        return;
    }
    const std::chrono::milliseconds pause = PauseForSpeed(host_.speedIndex());
    for (int i = 0; i < kValueCount; ++i) {
        if (!typeNextValue()) return;
        host_.pause(pause);
    }
}

bool AutoTyper::typeNextValue() {
    const std::string text = host_.resultText();
    if (text == kEmptyResultText) return false;
    ++typed_count_;
    const std::size_t value_index = static_cast<std::size_t>(typed_count_ - 1);
    if (typed_count_ == kValueCount) typed_count_ = 0;

    // A label caught in the middle of a failing query holds fewer values; the missing
    // ones type nothing.
    const std::vector<std::string_view> values = base::SplitText(text, kValueSeparator);
    const TargetWindow target = target_.foregroundFocus();
    if (target != 0 && value_index < values.size()) target_.postText(target, values[value_index]);
    return true;
}

}  // namespace lookup
