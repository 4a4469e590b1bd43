// CardEditor: the decisions of the card editor window. It fills the form when the window
// opens (empty for a new card, from the stored card when editing), checks and saves
// the card, and answers the window's small buttons and the mouse over the orientation
// buttons. It touches the window only through CardEditorForm and tells the user only
// through EditorDialogs. A failed check or a refused store write leaves the form as the
// user typed it, so the user can correct and retry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/card_checks.h"
#include "store/card_store.h"
#include "ui/editor/card_editor_form.h"
#include "ui/editor/card_type_manager.h"

namespace ui {

// The text of the letter box with one "," between every two neighbouring bytes: every
// byte counts, a comma too, and a double-byte character splits like two letters.
std::string SeparateAllBytes(std::string_view text);

// Typing into the serial box accepts digits, "-" and control keys (Backspace and the like).
bool SerialBoxAcceptsCharacter(wchar_t typed);

// Where a picture of `width` x `height` goes inside a box of `box_width` x `box_height`:
// as large as fits with its proportions kept, centred; never enlarged.
DesignedBounds FitPicture(int width, int height, int box_width, int box_height);

inline constexpr std::string_view kAddCaption = "添加密保卡";
inline constexpr std::string_view kEditCaption = "编辑密保卡";
inline constexpr std::string_view kExampleGrid =
    "13-15-23-45-55-82\r\n99-15-21-16-45-33\r\n72-33-55-66-88-99\r\n31-54-1-45-8-32";

class CardEditor {
public:
    CardEditor(CardEditorForm& form, EditorDialogs& dialogs, store::CardStore& store,
               std::function<void()> reload_card_list);

    // The card an edit of the list row with `account` works on: the first the store
    // finds. When there is none, the user is told and nothing is returned.
    static std::optional<cards::SecurityCard> FindCardToEdit(store::CardStore& store, EditorDialogs& dialogs,
                                                             std::string_view account);

    // The creation steps: the type list in both modes, then the card's values in edit mode.
    void startAdding();
    void startEditing(const cards::SecurityCard& card);

    // The save button: the checks in order, then insert or update; closes on success.
    void save();
    void returnToMainWindow();
    void appendSeparator();
    void separateAllLetters();
    void showLettersHelp();
    void showExampleGrid();

    void onMouseOverOrientationButton(lookup::LetterOrientation orientation);
    void onMouseOverFreeArea();

    CardTypeManager& types() { return types_; }

private:
    app::CardEditorInput readInput() const;

    CardEditorForm& form_;
    EditorDialogs& dialogs_;
    store::CardStore& store_;
    std::function<void()> reload_card_list_;
    CardTypeManager types_;
    app::CardEditorMode mode_ = app::CardEditorMode::Add;
    std::optional<std::int32_t> edited_card_id_;  // edit mode: the card a save replaces, which may keep its account
};

}  // namespace ui
