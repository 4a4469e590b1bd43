// The Windows side of the auto-typer: the focused control of the foreground window,
// found by sharing its thread's input state for a moment, and character messages
// posted to it.
#pragma once

#include "lookup/auto_typer.h"

namespace lookup {

class ForegroundInputTarget final : public InputTarget {
public:
    TargetWindow foregroundFocus() override;
    void postText(TargetWindow window, std::string_view bytes) override;
};

}  // namespace lookup
