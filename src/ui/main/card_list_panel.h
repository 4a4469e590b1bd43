// CardListPanel: the card list of the main window with its two cover panels, and the
// delete command that works on its current row. The list shows exactly what the last
// reload or search put there; a row carries the card's ID, type and account and nothing
// else, so every command reads the chosen card from the current row. The panel keeps
// those rows packed and is the list's RowSource: the list holds only their number.
#pragma once

#include <optional>
#include <string>

#include "store/card_store.h"
#include "ui/main/control_surface.h"

namespace ui {

// Where a cover panel goes inside the list group: the group's centre less the given
// share of the panel's size, truncated toward zero.
struct CentringFactors {
    double horizontal;
    double vertical;
};
inline constexpr CentringFactors kEmptyStoreCentring{0.48, 0.35};
inline constexpr CentringFactors kNoResultCentring{0.5, 0.5};

struct PanelOrigin {
    int x;
    int y;
    friend bool operator==(const PanelOrigin&, const PanelOrigin&) = default;
};
PanelOrigin CentredOrigin(ControlSize group, ControlSize panel, CentringFactors factors);

struct CardRow {
    std::string id;
    std::string type;
    std::string account;
};

class CardListPanel final : public RowSource {
public:
    CardListPanel(ControlSurface& surface, store::CardStore& store, UserDialogs& dialogs)
        : surface_(surface), store_(store), dialogs_(dialogs) {}

    // All stored cards, or the empty-store panel with the search bar disabled. A store
    // that cannot be read leaves the list empty, says so and why, and disables the
    // search bar.
    void reload();
    // Replaces the rows with these cards, in their order; no row is current afterwards.
    void showCards(store::CardSummaryList cards);
    void clear() { showCards({}); }
    // Places a cover panel by its centring rule and shows it.
    void showCover(std::string_view panel, CentringFactors factors);

    // The current row's texts; none when no row is current.
    std::optional<CardRow> currentRow() const;

    // Asks, deletes by the row's ID, tells and reloads; a refused deletion stays silent.
    void deleteCurrentCard(UserDialogs& dialogs);

    // Column 0 the ID as decimal text, 1 the type, 2 the account; empty outside the rows.
    std::size_t rowCount() const override { return rows_.size(); }
    std::string cellText(std::size_t row, int column) const override;

private:

    ControlSurface& surface_;
    store::CardStore& store_;
    UserDialogs& dialogs_;
    store::CardSummaryList rows_;
};

}  // namespace ui
