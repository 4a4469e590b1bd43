// The rules a card must meet before it is stored, in their fixed order, without the
// texts a window or a tool tells the user: the editor and the card tool turn each
// outcome into their own message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/security_card.h"

namespace cards {

// What a new or changed card is given (code page 936 texts).
struct CardFields {
    std::optional<std::string> type;  // none when no type is chosen
    std::string account;
    std::string serial;
    std::string content;
};

enum class MissingField { None, Type, Account, Serial, Content };

// The first field that is missing, in the order type, account, serial, grid. Texts
// count byte for byte and untrimmed: an account of blanks is an account.
MissingField FirstMissingField(const CardFields& fields);

// Whether another card holds the account: `holders` are the stored cards found under
// it, `edited_card_id` the card being changed (none for a new card), which may keep
// its own account.
bool AccountHeldByAnotherCard(const std::vector<SecurityCard>& holders, std::optional<std::int32_t> edited_card_id);

}  // namespace cards
