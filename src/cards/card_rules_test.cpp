/*
 * Pins the order in which missing fields are reported and the rule for sharing an account, using
 * plain values without a database.
 */
#include "cards/card_rules.h"

#include <gtest/gtest.h>

namespace cards {
namespace {

TEST(CardRules, TheFirstMissingFieldInTheFixedOrder) {
    const struct {
        CardFields fields;
        // Several cases lack more than one field, so they fail if the checks change places.
        MissingField missing;
    } cases[] = {
        {{std::nullopt, "", "", ""}, MissingField::Type},
        {{"", "", "", ""}, MissingField::Account},  // a type without a name is chosen
        {{"网游", "", "1", "1"}, MissingField::Account},
        {{"网游", "a", "", ""}, MissingField::Serial},
        {{"网游", "a", "1", ""}, MissingField::Content},
        {{"网游", " ", " ", "-"}, MissingField::None},  // blanks count
    };
    for (const auto& c : cases) EXPECT_EQ(FirstMissingField(c.fields), c.missing) << c.fields.account;
}

// Only the id affects the outcome; the account is filled in to resemble a lookup's result.
SecurityCard Holder(std::int32_t id) {
    SecurityCard card;
    card.id = id;
    card.account = "a";
    return card;
}

TEST(CardRules, OnlyTheEditedCardMayKeepItsAccount) {
    const std::vector<SecurityCard> one{Holder(4)};
    const std::vector<SecurityCard> two{Holder(4), Holder(7)};
    EXPECT_FALSE(AccountHeldByAnotherCard({}, std::nullopt));
    EXPECT_TRUE(AccountHeldByAnotherCard(one, std::nullopt));
    EXPECT_FALSE(AccountHeldByAnotherCard(one, 4));
    EXPECT_TRUE(AccountHeldByAnotherCard(one, 5));
    // Card 4 is skipped as the edited one, but card 7 still holds the account.
    EXPECT_TRUE(AccountHeldByAnotherCard(two, 4));
}

}  // namespace
}  // namespace cards
