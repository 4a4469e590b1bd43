// CardEditorWindow: the modal window that adds a card or edits the one selected in the
// main list. It reads and writes cards only through the card store and asks the main
// window to reload its list after a successful save.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "app/card_checks.h"
#include "store/card_store.h"

namespace ui {


struct CardEditorRequest {
    app::CardEditorMode mode = app::CardEditorMode::Add;
    std::string selected_account;  // Edit: the account of the main list's current row
};

class CardEditorWindow {
public:
    // Shows the editor modally over `owner` and returns when it has closed. In edit mode a
    // selected account that no stored card has any more is reported and nothing opens.
    static void open(HWND owner, store::CardStore& store, const CardEditorRequest& request,
                     const std::function<void()>& reload_card_list);
};

}  // namespace ui
