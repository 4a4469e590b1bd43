// The Windows side of the auto-typer: the focused control of the foreground window
// (the focus of the input state its thread uses, our own when our window is in front),
// and character messages posted to it. Nothing is found when there is no foreground
// window or its thread's input state cannot be read.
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
