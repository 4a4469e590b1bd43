/*
 * Turns presses of the mouse keyboard into edits of one remembered target box. Each edit goes
 * through the surface, which then gives that box the focus again. Until another box is set, the
 * target is 编辑框4.
 */
#include "ui/main/screen_keyboard.h"

#include "base/gbk.h"
#include "ui/main/main_controls.h"

namespace ui {

using namespace main_controls;

ScreenKeyboard::ScreenKeyboard(ControlSurface& surface) : surface_(surface), target_(编辑框4) {}

void ScreenKeyboard::toggle() {
    if (surface_.isVisible(鼠标键盘)) {
        surface_.setVisible(鼠标键盘, false);
        return;
    }
    // Over the top of the query panel: the coordinate boxes and the query button stay free.
    surface_.moveTo(鼠标键盘, kQueryPanelLeft, kQueryPanelTop);
    surface_.setVisible(鼠标键盘, true);
}

void ScreenKeyboard::hide() {
    if (surface_.isVisible(鼠标键盘)) surface_.setVisible(鼠标键盘, false);
}

void ScreenKeyboard::pressKey(char character) {
    surface_.typeAtEnd(target_, std::string_view(&character, 1));
    surface_.focus(target_);
}

void ScreenKeyboard::backspace() {
    surface_.setText(target_, WithoutLastCharacter(surface_.text(target_)));
    surface_.focus(target_);
}

void ScreenKeyboard::clearTarget() {
    surface_.setText(target_, "");
    surface_.focus(target_);
}

// Walks forward from the start, since a trail byte can look like a lead byte when read backwards.
// For "A" and a double-byte character, last goes 0, then 1, so "A" stays; empty text stays empty.
std::string WithoutLastCharacter(std::string_view text) {
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += base::gbk::CharLength(text, pos)) last = pos;
    return std::string(text.substr(0, last));
}

}  // namespace ui
