// CardSummary: what the card list shows of a stored card (its ID, type and account),
// read without the serial number, grid and letters. Texts are code page 936 bytes as
// stored; a null reads as an empty text.
// CardSummaryList holds many of them packed, for a list of any length: the accounts
// end to end in one buffer, each distinct type once, and per card only its ID and two
// indexes, so a card costs a few bytes beyond its account's own.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace store {

struct CardSummary {
    std::int32_t id = 0;
    std::string type;
    std::string account;

    friend bool operator==(const CardSummary&, const CardSummary&) = default;
};

// One card of a CardSummaryList; its texts live as long as the list is unchanged.
struct CardSummaryView {
    std::int32_t id = 0;
    std::string_view type;
    std::string_view account;
};

class CardSummaryList {
public:
    CardSummaryList() = default;
    // Not copied: the type index points into the list's own texts.
    CardSummaryList(const CardSummaryList&) = delete;
    CardSummaryList& operator=(const CardSummaryList&) = delete;
    CardSummaryList(CardSummaryList&&) = default;
    CardSummaryList& operator=(CardSummaryList&&) = default;

    void append(std::int32_t id, std::string_view type, std::string_view account);
    // Gives back what the appends reserved beyond their need.
    void shrinkToFit();

    std::size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    CardSummaryView operator[](std::size_t index) const;
    CardSummary copyAt(std::size_t index) const;
    // The memory the list holds, its buffers' whole capacity included.
    std::size_t heldBytes() const;

private:
    std::vector<std::int32_t> ids_;
    std::vector<std::uint32_t> type_of_;      // index into types_
    std::vector<std::uint32_t> account_end_;  // end of each account in accounts_
    std::string accounts_;
    std::deque<std::string> types_;  // a deque: its texts stay where they are as it grows
    std::unordered_map<std::string_view, std::uint32_t> type_index_;  // views of types_' texts
};

}  // namespace store
