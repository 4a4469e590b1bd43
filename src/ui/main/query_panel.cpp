/*
 * Turns the selected card and three coordinates into an answer. A selection passes through
 * loadCard(), which keeps the card's texts in selected_card_; the query button later parses them
 * into a grid and asks it. answered_ makes that one button alternate between asking and clearing.
 * Result text goes through showAnswerText(), which keeps answer_text_ equal to the label.
 */
#include "ui/main/query_panel.h"

#include <array>

#include "lookup/card_grid.h"
#include "lookup/query_outcome.h"
#include "store/failure_text.h"
#include "ui/main/main_controls.h"

namespace ui {

using namespace main_controls;

namespace {
// In coordinate order: QueryOutcome counts coordinates from 1, so coordinate 2 is index 1, 编辑框5.
constexpr std::array<std::string_view, 3> kCoordinateBoxes{编辑框4, 编辑框5, 编辑框6};
// The blank line puts each value level with its own coordinate box.
constexpr std::string_view kValueSeparator = "\r\n\r\n";
}  // namespace

void QueryPanel::disable(std::string_view caption) {
    surface_.setEnabled(分组框3, false);
    surface_.setText(分组框3, caption);
}

// The query is reset whether or not loading worked, so an earlier card's answer never stays beside
// a new selection.
void QueryPanel::onCardSelected(const std::optional<CardRow>& row) {
    if (!row || !loadCard(*row)) disable(kNoCardCaption);
    resetQuery();
}

// The row names its card by account; the store may have changed since the list was read.
bool QueryPanel::loadCard(const CardRow& row) {
    surface_.setText(密保帐号, row.account);
    const auto found = store_.findCardsByAccount(surface_.text(密保帐号));
    if (!found.ok() || found->empty()) {
        surface_.setText(密保序列号, "");
        const std::string text = "密保卡：[" + row.type + "]-[" + row.account + "] 读取失败，请重新读取密保卡列表！";
        dialogs_.showError(found.ok() ? text : store::WithReason(text, found.status()));
        return false;
    }
    // If several cards share the account, the first one returned is used.
    const std::vector<cards::SecurityCard>& cards = found.value();
    const cards::SecurityCard& card = cards.front();
    surface_.setText(密保序列号, card.serial);
    selected_card_ = {card.content, card.letters, card.orientation};
    surface_.setEnabled(分组框3, true);
    surface_.setText(分组框3, "密保查询-密保卡ID：" + row.id);
    return true;
}

void QueryPanel::resetQuery() {
    clearAnswer();
    keyboard_.hide();
}

void QueryPanel::clearAnswer() {
    for (std::string_view box : kCoordinateBoxes) surface_.setText(box, "");
    showAnswerText(std::string(lookup::kEmptyResultText));
    answered_ = false;
    surface_.setText(按钮2, kQueryCaption);
    typer_.reset();
    keyboard_.setTarget(编辑框4);
}

void QueryPanel::showAnswerText(std::string text) {
    answer_text_ = std::move(text);
    surface_.setText(标签4, answer_text_);
}

// A failed query leaves answered_ false, so the next press asks again instead of clearing.
void QueryPanel::onQueryButton() {
    if (answered_) {
        clearAnswer();
        return;
    }
    const lookup::CardGrid grid =
        lookup::CardGrid::parse(selected_card_.content, selected_card_.letters, selected_card_.orientation);
    const lookup::QueryOutcome outcome =
        grid.answerQuery(surface_.text(编辑框4), surface_.text(编辑框5), surface_.text(编辑框6));
    switch (outcome.kind) {
        case lookup::QueryOutcome::InputError:
            dialogs_.showError(outcome.message);
            surface_.focus(kCoordinateBoxes[static_cast<std::size_t>(outcome.coordinate - 1)]);
            return;
        case lookup::QueryOutcome::OutOfRange: {
            // The values found so far stay beside the box while it is open.
            std::string found;
            // Coordinate 3 failing shows the first two values, each followed by a blank line;
            // coordinate 1 failing shows nothing.
            for (int i = 0; i + 1 < outcome.coordinate; ++i) found += outcome.values[static_cast<std::size_t>(i)] + std::string(kValueSeparator);
            showAnswerText(found);
            dialogs_.showError(outcome.message);
            showAnswerText(std::string(lookup::kEmptyResultText));
            return;
        }
        case lookup::QueryOutcome::Answered:
            showAnswerText(outcome.resultText);
            answered_ = true;
            surface_.setText(按钮2, kRequeryCaption);
            return;
    }
}

// A coordinate counts as complete from two characters. With "A1" and "B" in the first two boxes
// only the first test holds and the focus goes to 编辑框5; with "A1" and "B2" it ends in 编辑框6. Empty
// boxes move nothing.
void QueryPanel::onAdvanceTimer() {
    // Independent tests in order: the last one that holds decides where the focus ends.
    if (surface_.text(编辑框4).size() > 1) surface_.focus(编辑框5);
    if (surface_.text(编辑框5).size() > 1) surface_.focus(编辑框6);
    if (surface_.text(编辑框6).size() > 1) surface_.focus(按钮2);
}

// Other names are ignored. The target is set from the constant array's own view, which stays valid
// whatever becomes of the caller's string.
void QueryPanel::onCoordinateFocused(std::string_view box) {
    for (std::string_view coordinate_box : kCoordinateBoxes) {
        if (coordinate_box == box) keyboard_.setTarget(coordinate_box);
    }
}

void QueryPanel::copyAccount() { copyBox(密保帐号, "密保帐号："); }

void QueryPanel::copySerial() { copyBox(密保序列号, "密保序列号："); }

// An empty box leaves the clipboard untouched and shows no message. The label appears only in the
// message, not in the copied text.
void QueryPanel::copyBox(std::string_view box, std::string_view label) {
    const std::string text = surface_.text(box);
    if (text.empty()) return;
    dialogs_.copyToClipboard(text);
    dialogs_.showInformation(std::string(label) + text + " 复制到剪辑板！");
}

}  // namespace ui
