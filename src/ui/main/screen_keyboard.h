// ScreenKeyboard: the mouse keyboard over the query panel. Every key writes into the
// coordinate box that last had the focus and gives the focus back to it, so the panel's
// focus timer carries the input on from box to box as with typing.
#pragma once

#include <string>
#include <string_view>

#include "ui/main/control_surface.h"

namespace ui {

class ScreenKeyboard {
public:
    explicit ScreenKeyboard(ControlSurface& surface);

    void toggle();
    void hide();
    void pressKey(char character);
    void backspace();
    void clearTarget();

    std::string_view target() const { return target_; }
    // Only the three coordinate boxes can be the target.
    void setTarget(std::string_view coordinate_box) { target_ = coordinate_box; }

private:
    ControlSurface& surface_;
    std::string_view target_;
};

// The text less its last character; a double-byte character goes whole.
std::string WithoutLastCharacter(std::string_view text);

}  // namespace ui
