/*
 * Packs cards into parallel buffers, where one index finds a card's ID, type and account end, and
 * cuts views out of them on reading. Appending looks each type up first, so a repeated type adds
 * only a number.
 */
#include "store/card_summary.h"

namespace store {

void CardSummaryList::append(std::int32_t id, std::string_view type, std::string_view account) {
    auto known = type_index_.find(type);
    if (known == type_index_.end()) {
        // The index key must view this stored copy, not the argument, whose bytes may be gone
        // after the call.
        const std::string& stored = types_.emplace_back(type);
        known = type_index_.emplace(stored, static_cast<std::uint32_t>(types_.size() - 1)).first;
    }
    ids_.push_back(id);
    type_of_.push_back(known->second);
    accounts_.append(account);
    account_end_.push_back(static_cast<std::uint32_t>(accounts_.size()));
}

void CardSummaryList::shrinkToFit() {
    ids_.shrink_to_fit();
    type_of_.shrink_to_fit();
    account_end_.shrink_to_fit();
    accounts_.shrink_to_fit();
}

CardSummaryView CardSummaryList::operator[](std::size_t index) const {
    // An account starts where the one before it ends. Accounts "ab", "" and "cde" give ends 2, 2
    // and 5, so index 2 starts at 2 and is 3 bytes long.
    const std::size_t begin = index == 0 ? 0 : account_end_[index - 1];
    return {ids_[index], types_[type_of_[index]],
            std::string_view(accounts_).substr(begin, account_end_[index] - begin)};
}

CardSummary CardSummaryList::copyAt(std::size_t index) const {
    const CardSummaryView card = (*this)[index];
    return {card.id, std::string(card.type), std::string(card.account)};
}

std::size_t CardSummaryList::heldBytes() const {
    std::size_t types = types_.size() * sizeof(std::string);
    for (const std::string& type : types_) types += type.capacity() + 1;
    return ids_.capacity() * sizeof(std::int32_t) + type_of_.capacity() * sizeof(std::uint32_t) +
           account_end_.capacity() * sizeof(std::uint32_t) + accounts_.capacity() + types +
           type_index_.size() * (sizeof(std::string_view) + sizeof(std::uint32_t) + 2 * sizeof(void*)) +
           type_index_.bucket_count() * sizeof(void*);
}

}  // namespace store
