/*
 * Checks a card before it is saved and turns the first failure into a message, a field to focus
 * and whether to empty it. ValidateCardInput runs ValidateCardFields first, and only when that
 * passes asks the store for cards with the same account. Which field is missing and whether
 * another card holds the account is decided by the card rules; the code here maps those answers to
 * texts and fields.
 */
#include "app/card_checks.h"

#include "cards/card_rules.h"
#include "store/failure_text.h"

namespace app {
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

// A box that still shows its prompt holds nothing.
std::string Typed(const std::string& text, std::string_view prompt) { return text == prompt ? std::string() : text; }

}  // namespace

CardValidation ValidateCardFields(const CardEditorInput& input) {
    // Account and serial go through Typed, so an untouched prompt reaches the rules as an empty
    // string; type and content pass unchanged.
    const cards::CardFields fields{input.type, Typed(input.account, kAccountPrompt), Typed(input.serial, kSerialPrompt),
                                   input.content};
    switch (cards::FirstMissingField(fields)) {
        case cards::MissingField::None: return CardValidation::Passed();
        case cards::MissingField::Type: return Failed(kNoType, EditorField::Type);
        case cards::MissingField::Account: return Failed(kNoAccount, EditorField::Account, true);
        case cards::MissingField::Serial: return Failed(kNoSerial, EditorField::Serial, true);
        case cards::MissingField::Content: return Failed(kNoContent, EditorField::Content);
    }
    return CardValidation::Passed();
}

CardValidation ValidateCardInput(const CardEditorInput& input, CardEditorMode mode, store::CardStore& store,
                                 std::optional<std::int32_t> edited_card_id) {
    if (CardValidation fields = ValidateCardFields(input); !fields.ok) return fields;
    const auto found = store.findCardsByAccount(input.account);
    if (!found.ok()) {
        return Failed(store::WithReason(kAccountCheckFailed, found.status()), EditorField::None);
    }
    // Add mode drops edited_card_id, so no stored card is exempt from the comparison even if the
    // caller passed an id.
    if (cards::AccountHeldByAnotherCard(found.value(), mode == CardEditorMode::Add ? std::nullopt : edited_card_id)) {
        return Failed(std::string(kAccountExistsBefore) + input.account + std::string(kAccountExistsAfter),
                      EditorField::None);
    }
    return CardValidation::Passed();
}

}  // namespace app
