#include "ui/main/card_list_panel.h"

#include <array>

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
std::string IdText(const std::optional<std::int32_t>& id) { return id ? IdText(*id) : std::string(); }
}  // namespace

void CardListPanel::reload() {
    surface_.clearRows(超级列表框1);
    const auto loaded = store_.loadCardSummaries();
    if (!loaded.ok()) {
        // Not the empty-store panel: the cards may all be there, only unreadable now.
        surface_.setVisible(外形框1, false);
        surface_.setEnabled(分组框2, false);
        dialogs_.showError(store::WithReason(kCardListNotRead, loaded.status()));
        return;
    }
    const std::vector<store::CardSummary>& cards = loaded.value();
    if (cards.empty()) {
        showCover(外形框1, kEmptyStoreCentring);
        surface_.setEnabled(分组框2, false);
        return;
    }
    surface_.setVisible(外形框1, false);
    surface_.setEnabled(分组框2, true);
    showCards(cards);
}

template <typename Card>
void CardListPanel::showRows(const std::vector<Card>& cards) {
    surface_.clearRows(超级列表框1);
    surface_.beginRows(超级列表框1, cards.size());
    for (const Card& card : cards) {
        const std::string id = IdText(card.id);
        const std::array<std::string_view, 3> cells{id, card.type, card.account};
        surface_.appendRow(超级列表框1, cells);
    }
    surface_.endRows(超级列表框1);
}

void CardListPanel::showCards(const std::vector<store::CardSummary>& cards) { showRows(cards); }
void CardListPanel::showCards(const std::vector<cards::SecurityCard>& cards) { showRows(cards); }

void CardListPanel::showCover(std::string_view panel, CentringFactors factors) {
    const PanelOrigin origin = CentredOrigin(surface_.size(分组框1), surface_.size(panel), factors);
    surface_.moveTo(panel, origin.x, origin.y);
    surface_.setVisible(panel, true);
}

std::optional<CardRow> CardListPanel::currentRow() const {
    const int row = surface_.currentRow(超级列表框1);
    if (row < 0) return std::nullopt;
    return CardRow{surface_.cellText(超级列表框1, row, 0), surface_.cellText(超级列表框1, row, 1),
                   surface_.cellText(超级列表框1, row, 2)};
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
