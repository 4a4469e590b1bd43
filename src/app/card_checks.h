// The card editor's checks before it saves, in their fixed order, each with its message
// and what the window does with the failing box. The rules themselves are the card
// domain's (cards/card_rules.h); here they meet the editor's prompts and texts. Portable,
// so that the window and the command-line tool give the same answers; the window only
// reads its controls into CardEditorInput and shows the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/card_store.h"

namespace app {

enum class CardEditorMode { Add = 0, Edit = 1 };

// What the editor holds when the save button is pressed (code page 936 texts).
struct CardEditorInput {
    std::optional<std::string> type;  // the selected entry of the type list; none when none is
    std::string account;
    std::string serial;
    std::string content;
};

// The control that gets the focus after a failed check.
enum class EditorField { None, Type, Account, Serial, Content };

struct CardValidation {
    bool ok = true;
    std::string message;              // the error box text
    EditorField focus = EditorField::None;
    bool clearField = false;          // the focused box is emptied (it held its prompt)

    static CardValidation Passed() { return {}; }
};

// The prompts the editor's boxes start with; a box that still holds one counts as empty.
inline constexpr std::string_view kAccountPrompt = "请输入密保卡帐号或其他标题！";
inline constexpr std::string_view kSerialPrompt = "请输入密保卡的序列号！";

// The checks of the boxes alone (type, account, serial, grid), which need no store.
[[nodiscard]] CardValidation ValidateCardFields(const CardEditorInput& input);

// Stops at the first failing check. The account must not belong to a stored card (by
// the store's comparison, so letter case does not make an account new); in edit mode
// the card being edited, `edited_card_id`, may keep its own account. A store that
// cannot be read fails the check with the reason on a second line.
[[nodiscard]] CardValidation ValidateCardInput(const CardEditorInput& input, CardEditorMode mode, store::CardStore& store,
                                               std::optional<std::int32_t> edited_card_id = std::nullopt);

}  // namespace app
