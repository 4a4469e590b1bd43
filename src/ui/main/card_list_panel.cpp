#include "ui/main/card_list_panel.h"

#include <algorithm>

#include "base/text_to_integer.h"
#include "store/failure_text.h"
#include "ui/main/main_controls.h"

namespace ui {

using namespace main_controls;

PanelOrigin CentredOrigin(ControlSize group, ControlSize panel, CentringFactors factors) {
    return {static_cast<int>(group.width * 0.5 - panel.width * factors.horizontal),
            static_cast<int>(group.height * 0.5 - panel.height * factors.vertical)};
}

namespace {
constexpr std::string_view kCardListNotRead = "密保卡列表读取失败！";
// Rows read together when the list draws one that has not been read: a screenful and more.
constexpr std::size_t kRowsPerRead = 64;
// The most rows a hint from the list makes us read at once.
constexpr std::size_t kMostHintedRows = 1024;

std::string IdText(std::int32_t id) { return std::to_string(id); }
}  // namespace

// The list is emptied only where no rows follow: each change of its rows costs the list
// control tens of milliseconds or more under Wine.
void CardListPanel::reload() {
    auto loaded = store_.listAllCards();
    if (!loaded.ok()) {
        clear();
        // Not the empty-store panel: the cards may all be there, only unreadable now.
        surface_.setVisible(外形框1, false);
        surface_.setEnabled(分组框2, false);
        dialogs_.showError(store::WithReason(kCardListNotRead, loaded.status()));
        return;
    }
    if (loaded->empty()) {
        clear();
        showCover(外形框1, kEmptyStoreCentring);
        surface_.setEnabled(分组框2, false);
        return;
    }
    surface_.setVisible(外形框1, false);
    surface_.setEnabled(分组框2, true);
    showCards(std::move(loaded).value());
}

void CardListPanel::showCards(store::CardListing cards) {
    rows_ = std::move(cards);
    read_first_ = 0;
    read_.clear();
    surface_.showRows(超级列表框1, *this);
}

void CardListPanel::readRows(std::size_t first, std::size_t count) const {
    auto read = store_.readListedCards(rows_, first, count);
    read_first_ = first;
    read_ = read.ok() ? std::move(read).value() : std::vector<store::CardSummary>();
}

bool CardListPanel::isRead(std::size_t row) const { return row >= read_first_ && row - read_first_ < read_.size(); }

const store::CardSummary* CardListPanel::cardAt(std::size_t row) const {
    if (!isRead(row)) readRows(row - row % kRowsPerRead, kRowsPerRead);
    return isRead(row) ? &read_[row - read_first_] : nullptr;
}

void CardListPanel::prepareRows(std::size_t first, std::size_t last) const {
    if (first >= rows_.size()) return;
    last = std::min(last, rows_.size() - 1);
    if (isRead(first) && isRead(last)) return;
    readRows(first, std::min(last - first + 1, kMostHintedRows));
}

std::string CardListPanel::cellText(std::size_t row, int column) const {
    if (row >= rows_.size()) return {};
    // The ID is in the listing: searching the list by typed characters reads no rows.
    if (column == 0) return IdText(rows_.idAt(row));
    if (column != 1 && column != 2) return {};
    const store::CardSummary* card = cardAt(row);
    if (!card) return {};
    return column == 1 ? card->type : card->account;
}


void CardListPanel::showCover(std::string_view panel, CentringFactors factors) {
    const PanelOrigin origin = CentredOrigin(surface_.size(分组框1), surface_.size(panel), factors);
    surface_.moveTo(panel, origin.x, origin.y);
    surface_.setVisible(panel, true);
}

std::optional<CardRow> CardListPanel::currentRow() const {
    const int row = surface_.currentRow(超级列表框1);
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
    const auto at = static_cast<std::size_t>(row);
    return CardRow{cellText(at, 0), cellText(at, 1), cellText(at, 2)};
}

void CardListPanel::deleteCurrentCard(UserDialogs& dialogs) {
    const std::optional<CardRow> row = currentRow();
    if (!row) return;
    const std::string name = "[" + row->type + "]-[" + row->account + "]";
    if (!dialogs.askYesNo("是否删除密保卡：" + name + "？")) return;
    if (!store_.deleteCard(static_cast<std::int32_t>(base::TextToInteger(row->id))).ok()) return;
    dialogs.showInformation("密保卡：" + name + " 已经被删除！");
    reload();
}

}  // namespace ui
