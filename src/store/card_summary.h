// CardSummary: what the card list shows of a stored card (its ID, type and account),
// read without the serial number, grid and letters. Texts are code page 936 bytes as
// stored; a null reads as an empty text.
#pragma once

#include <cstdint>
#include <string>

namespace store {

struct CardSummary {
    std::int32_t id = 0;
    std::string type;
    std::string account;

    friend bool operator==(const CardSummary&, const CardSummary&) = default;
};

}  // namespace store
