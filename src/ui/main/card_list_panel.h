// CardListPanel: the card list of the main window with its two cover panels, and the
// delete command that works on its current row. The list shows exactly what the last
// reload or search put there; a row carries the card's ID, type and account and nothing
// else, so every command reads the chosen card from the current row. The panel is the
// list's RowSource: it holds the store's listing of those cards (where each lies and its
// ID) and reads the type and account of the rows the list draws, a block at a time, so
// the texts of a reload are those of the visible rows alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
    void showCards(store::CardListing cards);
    void clear() { showCards({}); }
    // Places a cover panel by its centring rule and shows it.
    void showCover(std::string_view panel, CentringFactors factors);

    // The current row's texts; none when no row is current.
    std::optional<CardRow> currentRow() const;

    // Asks, deletes by the row's ID, tells and reloads; a refused deletion stays silent.
    void deleteCurrentCard(UserDialogs& dialogs);

    // Column 0 the ID as decimal text, 1 the type, 2 the account; empty outside the rows,
    // and the type and account empty while the store cannot read them.
    std::size_t rowCount() const override { return rows_.size(); }
    std::string cellText(std::size_t row, int column) const override;
    void prepareRows(std::size_t first, std::size_t last) const override;

private:
    // The card at `row` from the rows read last, reading the block around it if needed;
    // none when the store cannot read it.
    const store::CardSummary* cardAt(std::size_t row) const;
    void readRows(std::size_t first, std::size_t count) const;
    bool isRead(std::size_t row) const;

    ControlSurface& surface_;
    store::CardStore& store_;
    UserDialogs& dialogs_;
    // Drawing reads rows without changing what the list shows; reading may point the
    // listing at where its cards lie now.
    mutable store::CardListing rows_;
    mutable std::size_t read_first_ = 0;
    mutable std::vector<store::CardSummary> read_;
};

}  // namespace ui
