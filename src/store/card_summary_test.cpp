#include "store/card_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace store {
namespace {

// Types repeat and short ones live inside their strings: the list must still hand back
// every card's own texts after its buffers have grown many times and it has moved.
TEST(CardSummaryList, KeepsEveryCardsTextsThroughGrowthAndAMove) {
    const std::string types[] = {"网游", "", "a", "a long type name that does not fit in place"};
    CardSummaryList built;
    constexpr int kCards = 5000;
    for (int i = 0; i < kCards; ++i) {
        built.append(i + 1, types[i % 4] + (i % 7 == 0 ? "" : std::to_string(i % 3)), "account" + std::to_string(i));
    }
    built.append(-5, "", "");
    built.shrinkToFit();
    const CardSummaryList list = std::move(built);

    ASSERT_EQ(list.size(), kCards + 1u);
    for (int i = 0; i < kCards; ++i) {
        const CardSummary expected{i + 1, types[i % 4] + (i % 7 == 0 ? "" : std::to_string(i % 3)),
                                   "account" + std::to_string(i)};
        ASSERT_EQ(list.copyAt(static_cast<std::size_t>(i)), expected) << i;
    }
    EXPECT_EQ(list.copyAt(kCards), (CardSummary{-5, "", ""}));
}

}  // namespace
}  // namespace store
