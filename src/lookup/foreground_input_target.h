// The Windows side of the auto-typer: the focused control of the foreground window,
// found by sharing its thread's input state for a moment, and character messages
// posted to it. Nothing is found when there is no foreground window or its thread's
// input cannot be shared (then our own thread's focus would be the wrong answer).
#pragma once

#include "lookup/auto_typer.h"

namespace lookup {

class ForegroundInputTarget final : public InputTarget {
public:
    TargetWindow foregroundFocus() override;
    // Stops at the first message that cannot be posted, so no later byte arrives
    // without the ones before it.
    void postText(TargetWindow window, std::string_view bytes) override;
};

}  // namespace lookup
