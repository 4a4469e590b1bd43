// CardGrid: a card's printed grid as the lookup reads it: the rows of the content
// (split at "\r\n", each row's values split at "-"), the labels of the letter edge
// (split at ","; compared byte for byte, never trimmed or case-folded) and which edge
// the letters are on. Lookups never fail with an error: a coordinate that names no
// cell gives the prefix of the message that says which part of it is wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lookup/coordinate.h"
#include "lookup/letter_orientation.h"
#include "lookup/query_outcome.h"

namespace lookup {

// The value of one cell, or the message prefix that says why there is none.
struct CellLookup {
    bool found = false;
    std::string value;                  // when found; may be empty
    std::string_view outOfRangePrefix;  // when not found

    static CellLookup Found(std::string_view value) { return {true, std::string(value), {}}; }
    static CellLookup OutOfRange(std::string_view prefix) { return {false, {}, prefix}; }
};

class CardGrid {
public:
    // `content` and `letters` as unscrambled and stored; `stored_orientation` as stored.
    [[nodiscard]] static CardGrid parse(std::string_view content, std::string_view letters,
                                        std::string_view stored_orientation);

    [[nodiscard]] CellLookup lookup(const Coordinate& coordinate) const;

    // The three coordinate texts as typed, first to third.
    [[nodiscard]] QueryOutcome answerQuery(std::string_view first, std::string_view second,
                                           std::string_view third) const;

    LetterOrientation orientation() const noexcept { return orientation_; }

private:
    // 1-based position of the first label equal to `letter`; 0 when none is.
    std::size_t letterIndex(std::string_view letter) const;

    std::vector<std::string> rows_;
    std::vector<std::string> letters_;
    LetterOrientation orientation_ = LetterOrientation::Down;
};

}  // namespace lookup
