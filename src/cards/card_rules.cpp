/*
 * Decides from the given values alone whether a card's fields are filled in and its account is
 * free; looking up the holders is left to the caller.
 */
#include "cards/card_rules.h"

#include <algorithm>

namespace cards {

MissingField FirstMissingField(const CardFields& fields) {
    if (!fields.type) return MissingField::Type;
    if (fields.account.empty()) return MissingField::Account;
    if (fields.serial.empty()) return MissingField::Serial;
    if (fields.content.empty()) return MissingField::Content;
    return MissingField::None;
}

bool AccountHeldByAnotherCard(const std::vector<SecurityCard>& holders, std::optional<std::int32_t> edited_card_id) {
    // Without an edited id, one holder is enough for true.
    return std::any_of(holders.begin(), holders.end(),
                       [&](const SecurityCard& stored) { return !edited_card_id || stored.id != edited_card_id; });
}

}  // namespace cards
