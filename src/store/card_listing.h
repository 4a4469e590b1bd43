// CardListing: which cards a list shows (every card, or what a search found) and in what
// order, without their texts. Per card it keeps only where its row lies and its ID, so
// a listing of any length is made by reading the table's row slots and IDs alone; the
// list then reads the texts of the rows it draws through CardStore::readListedCards.
// A location may go stale when the file is rewritten (compaction): the ID then finds
// the card again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace store {

class CardListing {
public:
    std::size_t size() const { return cards_.size(); }
    bool empty() const { return cards_.empty(); }
    std::int32_t idAt(std::size_t index) const { return cards_[index].id; }

private:
    friend class CardStore;

    // Page 0 holds no rows: a card whose row is no longer anywhere.
    static constexpr std::uint32_t kNowhere = 0;

    struct ListedCard {
        std::uint32_t page = kNowhere;
        std::uint8_t row = 0;
        std::int32_t id = 0;
    };
    std::vector<ListedCard> cards_;
};

}  // namespace store
