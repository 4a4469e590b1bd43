/*
 * Decides whether the card editor's input may be saved, and on refusal gives the message, the
 * field to focus and whether to clear it. The field checks stop at the first failure, and the
 * store is searched only after they pass.
 */
#include "store/card_validation.h"

#include <algorithm>
#include <vector>

#include "store/failure_text.h"

namespace store {
namespace {

constexpr std::string_view kNoType = "请选择密保类型！（如果没有可以自己创建！）";
constexpr std::string_view kNoAccount = "请输入密保帐号！";
constexpr std::string_view kNoSerial = "请输入密保序列号！";
constexpr std::string_view kNoContent = "请输入密保卡内容。(请按格式添加您的密保卡内容)";
constexpr std::string_view kAccountExistsBefore = "帐号/标题： [";
constexpr std::string_view kAccountExistsAfter = "]已经存在！";
constexpr std::string_view kAccountCheckFailed = "无法读取密保卡数据库，帐号/标题未能检查！";

CardValidation Failed(std::string_view message, EditorField focus, bool clear_field = false) {
    return {false, std::string(message), focus, clear_field};
}

}  // namespace

CardValidation ValidateCardFields(const CardEditorInput& input) {
    if (!input.type) return Failed(kNoType, EditorField::Type);
    // Byte for byte and untrimmed: an account of blanks is an account.
    if (input.account.empty() || input.account == kAccountPrompt) return Failed(kNoAccount, EditorField::Account, true);
    if (input.serial.empty() || input.serial == kSerialPrompt) return Failed(kNoSerial, EditorField::Serial, true);
    if (input.content.empty()) return Failed(kNoContent, EditorField::Content);
    return CardValidation::Passed();
}

CardValidation ValidateCardInput(const CardEditorInput& input, CardEditorMode mode, CardStore& store,
                                 std::optional<std::int32_t> edited_card_id) {
    if (CardValidation fields = ValidateCardFields(input); !fields.ok) return fields;
    // When adding, any holder of the account is a clash. When editing card 7, a holder with ID 7
    // is the card itself and is let through, while one with ID 9 is a clash.
    const auto is_other_card = [&](const SecurityCard& stored) {
        return mode == CardEditorMode::Add || stored.id != edited_card_id;
    };
    const auto found = store.findCardsByAccount(input.account);
    // A failed search cannot rule out a duplicate, so it refuses the card instead of letting it
    // pass.
    if (!found.ok()) {
        return Failed(WithReason(kAccountCheckFailed, found.status()), EditorField::None);
    }
    const std::vector<SecurityCard>& holders = found.value();
    // All holders are looked at, since the edited card may be found ahead of another with the same
    // account.
    if (std::any_of(holders.begin(), holders.end(), is_other_card)) {
        return Failed(std::string(kAccountExistsBefore) + input.account + std::string(kAccountExistsAfter),
                      EditorField::None);
    }
    return CardValidation::Passed();
}

}  // namespace store
