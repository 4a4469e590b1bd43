// CardTypeManager: the editor's list of card types and its two buttons, creating a type
// through the input box and deleting the selected one. Types live only in the store;
// the list is refilled from it after every change and the last entry selected, so a
// type just created is ready for the card being edited.
#pragma once

#include "store/card_store.h"
#include "ui/editor/card_editor_form.h"

namespace ui {

class CardTypeManager {
public:
    CardTypeManager(store::CardStore& store, TypeList& list, EditorDialogs& dialogs)
        : store_(store), list_(list), dialogs_(dialogs) {}

    // Fills the list with the stored types in store order; nothing selected.
    void reloadTypes();

    // True when a type was stored.
    bool createType();
    // True when the store deleted the selected type.
    bool deleteSelectedType();

private:
    void reloadAndSelectLast();

    store::CardStore& store_;
    TypeList& list_;
    EditorDialogs& dialogs_;
};

}  // namespace ui
