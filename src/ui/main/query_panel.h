// QueryPanel: the right-hand group of the main window. A card selected in the list is
// loaded into it (account, unscrambled serial, and the texts its grid is built from);
// three coordinates typed or clicked in are answered from that grid. The panel keeps
// the last card it loaded until another selection replaces it, whether it shows an
// answer, and the answer's text, which the typer types from.
#pragma once

#include <optional>
#include <string>

#include "lookup/auto_typer.h"
#include "lookup/query_outcome.h"
#include "store/card_store.h"
#include "ui/main/card_list_panel.h"
#include "ui/main/control_surface.h"
#include "ui/main/screen_keyboard.h"

namespace ui {

inline constexpr std::string_view kQueryCaption = "查询密保";
inline constexpr std::string_view kRequeryCaption = "重新查询";
inline constexpr std::string_view kNoCardCaption = "密保查询-请先选择密保卡";

// The texts of the loaded card that its grid is built from.
struct SelectedCard {
    std::string content;  // unscrambled
    std::string letters;
    std::string orientation;
};

class QueryPanel {
public:
    QueryPanel(ControlSurface& surface, store::CardStore& store, UserDialogs& dialogs, lookup::AutoTyper& typer,
               ScreenKeyboard& keyboard)
        : surface_(surface), store_(store), dialogs_(dialogs), typer_(typer), keyboard_(keyboard) {}

    // Disabled until a card is selected.
    void disable(std::string_view caption);

    // The list's current row changed; none when no row is current.
    void onCardSelected(const std::optional<CardRow>& row);
    void onQueryButton();
    // 800 ms after the last change of a coordinate box.
    void onAdvanceTimer();
    void onCoordinateFocused(std::string_view box);
    void copyAccount();
    void copySerial();

    // What the result label shows: the empty form, the values found so far while a
    // failure is told, or the answer.
    const std::string& answerText() const { return answer_text_; }

private:
    bool loadCard(const CardRow& row);
    void resetQuery();
    void clearAnswer();
    void showAnswerText(std::string text);
    void copyBox(std::string_view box, std::string_view label);

    ControlSurface& surface_;
    store::CardStore& store_;
    UserDialogs& dialogs_;
    lookup::AutoTyper& typer_;
    ScreenKeyboard& keyboard_;
    SelectedCard selected_card_;
    bool answered_ = false;  // the button offers a new query
    std::string answer_text_{lookup::kEmptyResultText};
};

}  // namespace ui
