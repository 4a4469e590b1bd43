#include "ui/main/card_list_panel.h"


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

std::string IdText(std::int32_t id) { return std::to_string(id); }
}  // namespace

void CardListPanel::reload() {
    clear();
    auto loaded = store_.loadCardSummaries();
    if (!loaded.ok()) {
        // Not the empty-store panel: the cards may all be there, only unreadable now.
        surface_.setVisible(外形框1, false);
        surface_.setEnabled(分组框2, false);
        dialogs_.showError(store::WithReason(kCardListNotRead, loaded.status()));
        return;
    }
    if (loaded->empty()) {
        showCover(外形框1, kEmptyStoreCentring);
        surface_.setEnabled(分组框2, false);
        return;
    }
    surface_.setVisible(外形框1, false);
    surface_.setEnabled(分组框2, true);
    showCards(std::move(loaded).value());
}

void CardListPanel::showCards(store::CardSummaryList cards) {
    rows_ = std::move(cards);
    surface_.showRows(超级列表框1, *this);
}

std::string CardListPanel::cellText(std::size_t row, int column) const {
    if (row >= rows_.size()) return {};
    const store::CardSummaryView card = rows_[row];
    switch (column) {
        case 0: return IdText(card.id);
        case 1: return std::string(card.type);
        case 2: return std::string(card.account);
        default: return {};
    }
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
