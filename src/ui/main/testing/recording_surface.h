// Recording stand-ins for the panels' controls and message boxes, for tests that look
// at what the panels showed and asked.
#pragma once

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/main/control_surface.h"
#include "ui/main/main_controls.h"

namespace ui::testing {

// Controls as plain state. Containers are not modelled: enabling or showing one is
// recorded on its own name, which is what the panels ask about.
class FakeSurface final : public ControlSurface {
public:
    // The state of one control, open for a test to set or read. The defaults are what a control
    // reads as before anything touches it.
    struct Control {
        std::string text;
        bool enabled = true;
        bool visible = true;
        int x = 0, y = 0;
        ControlSize size;
        std::size_t limit = 0;  // edit boxes: bytes; 0 for none
        const RowSource* row_source = nullptr;
        // No method here selects a row, so a test sets this to play the user's click; -1 means no
        // row.
        int current_row = -1;
        std::vector<std::string> entries;
        int selected = -1;
        bool drop_down = false;
    };

    // Gives a start only to controls whose size or limit must differ from the defaults; the others
    // come into being when first written.
    FakeSurface() {
        using namespace main_controls;
        (*this)[分组框1].size = {299, 280};
        (*this)[外形框1].size = {264, 128};
        (*this)[外形框3].size = {264, 128};
        for (std::string_view box : {编辑框4, 编辑框5, 编辑框6}) controls_[std::string(box)].limit = 3;
    }

    // Adds the control when the name is new. References stay valid as more controls are added,
    // since a std::map doesn't move its elements.
    Control& operator[](std::string_view name) { return controls_[std::string(name)]; }
    std::string focused;

    std::string text(std::string_view c) const override { return at(c).text; }
    void setText(std::string_view c, std::string_view t) override { (*this)[c].text = t; }
    void setEnabled(std::string_view c, bool e) override { (*this)[c].enabled = e; }
    void setVisible(std::string_view c, bool v) override { (*this)[c].visible = v; }
    bool isVisible(std::string_view c) const override { return at(c).visible; }
    void focus(std::string_view c) override { focused = c; }
    ControlSize size(std::string_view c) const override { return at(c).size; }
    void moveTo(std::string_view c, int x, int y) override { (*this)[c].x = x, (*this)[c].y = y; }
    // Takes the text byte by byte, in upper case, until the limit: with "12" in a box of limit 3,
    // "ab" leaves "12A". setText ignores the limit, as setting a window's text does in Windows.
    void typeAtEnd(std::string_view c, std::string_view t) override {
        Control& box = (*this)[c];
        for (char ch : t) {
            if (box.limit && box.text.size() >= box.limit) break;
            box.text += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
    }
    // Keeps only a pointer, so the source must outlive its use here. The current row is dropped as
    // in the real list.
    void showRows(std::string_view l, const RowSource& source) override {
        (*this)[l].row_source = &source, (*this)[l].current_row = -1;
    }
    int currentRow(std::string_view l) const override { return at(l).current_row; }
    // The texts the list would show now.
    std::vector<std::vector<std::string>> rows(std::string_view l) const {
        std::vector<std::vector<std::string>> texts;
        const RowSource* source = at(l).row_source;
        // Asks the source at the time of the call, so later changes in it are seen. A list that
        // was never given a source yields no rows.
        for (std::size_t row = 0; source && row < source->rowCount(); ++row) {
            texts.push_back({source->cellText(row, 0), source->cellText(row, 1), source->cellText(row, 2)});
        }
        return texts;
    }
    void clearEntries(std::string_view c) override { (*this)[c].entries.clear(), (*this)[c].selected = -1; }
    void addEntry(std::string_view c, std::string_view t) override { (*this)[c].entries.emplace_back(t); }
    int selectedEntry(std::string_view c) const override { return at(c).selected; }
    void selectEntry(std::string_view c, int i) override {
        Control& combo = (*this)[c];
        combo.selected = i;
        // A drop-down list shows its selected entry.
        if (i >= 0) combo.text = combo.entries.at(static_cast<std::size_t>(i));
    }
    // Changes the flag alone: entries, selection and text stay, whereas the real surface may
    // recreate the control.
    void setDropDown(std::string_view c, bool d) override { (*this)[c].drop_down = d; }

private:
    // An unknown name reads as one shared default control, visible and without text, and is not
    // added to the map.
    const Control& at(std::string_view c) const {
        static const Control kNone;
        auto it = controls_.find(std::string(c));
        return it == controls_.end() ? kNone : it->second;
    }
    std::map<std::string, Control, std::less<>> controls_;
};

// Notes each message in order with its kind in front, so a test can compare the whole course. It
// returns at once where a real box would wait for the user.
class RecordingDialogs final : public UserDialogs {
public:
    std::vector<std::string> shown;  // "error: ...", "information: ...", "question: ..."
    // The answer to every question until a test changes it, so it must be set before the question
    // comes.
    bool answer_yes = true;
    std::string clipboard;
    // Runs inside showError, when the message is already in shown, and lets a test act as if the
    // box were still open.
    std::function<void()> while_error_shown;

    void showError(std::string_view t) override {
        shown.push_back("error: " + std::string(t));
        if (while_error_shown) while_error_shown();
    }
    void showInformation(std::string_view t) override { shown.push_back("information: " + std::string(t)); }
    void showPlain(std::string_view t) override { shown.push_back("plain: " + std::string(t)); }
    bool askYesNo(std::string_view t) override {
        shown.push_back("question: " + std::string(t));
        return answer_yes;
    }
    void copyToClipboard(std::string_view t) override { clipboard = t; }
};

}  // namespace ui::testing
