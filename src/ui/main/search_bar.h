// SearchBar: the quick search above the card list. The search type decides the column
// and whether the keyword box is a plain edit field (accounts) or a drop-down of the
// stored types; the keyword is bound as a value, so the store's own pattern rules apply.
#pragma once

#include <string_view>

#include "store/card_store.h"
#include "ui/main/card_list_panel.h"
#include "ui/main/control_surface.h"

namespace ui {

inline constexpr std::string_view kAccountKeywordPrompt = "请<输入>密保帐号关键字！";
inline constexpr std::string_view kTypeKeywordPrompt = "请<选择>或者<输入>密保类型关键字！";

class SearchBar {
public:
    SearchBar(ControlSurface& surface, store::CardStore& store, CardListPanel& list, UserDialogs& dialogs)
        : surface_(surface), store_(store), list_(list), dialogs_(dialogs) {}

    // Fills the search type list and shows the account prompt.
    void initialise();

    void search();
    // A type picked from the keyword drop-down is searched at once.
    void searchPickedType(int entry);
    void onSearchTypeChanged();
    void fillKeywordTypes();
    // "继续搜索密保卡": back to the keyword, the list as it is.
    void continueSearching();

private:
    ControlSurface& surface_;
    store::CardStore& store_;
    CardListPanel& list_;
    UserDialogs& dialogs_;
    std::vector<std::string> keyword_types_;
};

}  // namespace ui
