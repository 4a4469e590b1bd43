/*
 * Runs a keyword search over the stored cards and hands the result to the card list. The chosen
 * search type picks the column and reshapes the keyword box; for types, the box's entries come
 * from keyword_types_ in the same order, so an entry's index finds its text. A search ends with a
 * request for a keyword, an error, the no-result cover or the found cards.
 */
#include "ui/main/search_bar.h"

#include "store/failure_text.h"
#include "ui/main/main_controls.h"

namespace ui {

using namespace main_controls;

namespace {
constexpr int kTypeEntry = 0;
constexpr int kAccountEntry = 1;
constexpr std::string_view kSearchFailed = "搜索密保卡失败！";
constexpr std::string_view kTypesNotRead = "密保卡类型读取失败！";
}  // namespace

// Selecting an entry from code sends no change notice in Windows, so the keyword box is set up
// here for accounts as well.
void SearchBar::initialise() {
    surface_.clearEntries(搜索类型);
    surface_.addEntry(搜索类型, "密保类型");
    surface_.addEntry(搜索类型, "密保帐号");
    surface_.selectEntry(搜索类型, kAccountEntry);
    surface_.setDropDown(搜索关键字, false);
    surface_.setText(搜索关键字, kAccountKeywordPrompt);
}

void SearchBar::search() {
    const bool by_type = surface_.selectedEntry(搜索类型) == kTypeEntry;
    const store::SearchColumn column = by_type ? store::SearchColumn::Type : store::SearchColumn::Account;
    const std::string label = surface_.text(搜索类型);
    const std::string keyword = surface_.text(搜索关键字);
    // The prompts stand in the box as ordinary text, so either of them counts as no keyword,
    // whichever search type is chosen.
    if (keyword.empty() || keyword == kAccountKeywordPrompt || keyword == kTypeKeywordPrompt) {
        dialogs_.showError("请输入[" + label + "]搜索关键字！");
        surface_.focus(搜索关键字);
        return;
    }
    // The list's rows change once: each change is slow for the list control under Wine.
    auto found = store_.listFoundCards(column, keyword);
    if (!found.ok()) {
        list_.clear();
        dialogs_.showError(store::WithReason(kSearchFailed, found.status()));
        return;
    }
    if (found->empty()) {
        list_.clear();
        list_.showCover(外形框3, kNoResultCentring);
        return;
    }
    surface_.setVisible(外形框3, false);
    list_.showCards(std::move(found).value());
}

void SearchBar::searchPickedType(int entry) {
    // A combo box reports -1 when nothing is picked; the sign is tested before the cast, which
    // would turn -1 into a huge index.
    if (entry < 0 || static_cast<std::size_t>(entry) >= keyword_types_.size()) return;
    surface_.setText(搜索关键字, keyword_types_[static_cast<std::size_t>(entry)]);
    search();
}

void SearchBar::onSearchTypeChanged() {
    surface_.clearEntries(搜索关键字);
    keyword_types_.clear();
    surface_.setDropDown(搜索关键字, false);
    surface_.setText(搜索关键字, kAccountKeywordPrompt);
    if (surface_.selectedEntry(搜索类型) != kTypeEntry) return;
    // The kind is set before the entries and the prompt go in, because a change of kind can build
    // the control anew.
    surface_.setDropDown(搜索关键字, true);
    fillKeywordTypes();
    surface_.setText(搜索关键字, kTypeKeywordPrompt);
}

void SearchBar::fillKeywordTypes() {
    surface_.clearEntries(搜索关键字);
    auto types = store_.loadTypes();
    if (!types.ok()) {
        keyword_types_.clear();
        dialogs_.showError(store::WithReason(kTypesNotRead, types.status()));
        return;
    }
    keyword_types_ = std::move(types).value();
    for (const std::string& type : keyword_types_) surface_.addEntry(搜索关键字, type);
}

void SearchBar::continueSearching() {
    surface_.focus(搜索关键字);
    surface_.setVisible(外形框3, false);
}

}  // namespace ui
