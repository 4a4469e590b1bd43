// SecurityCard: one card, the in-memory form of a row of mb_data. Texts are code page
// 936 bytes; serial and grid are plain: the store scrambles them on the way into the
// file and unscrambles them on the way out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cards {

struct SecurityCard {
    std::optional<std::int32_t> id;  // none until the database has assigned one
    std::string type;
    std::string account;
    std::string serial;       // mb_sn
    std::string orientation;  // mb_xandy
    std::string content;      // mb_text, the grid
    std::string letters;      // mb_letter

    friend bool operator==(const SecurityCard&, const SecurityCard&) = default;
};

// The letter edge of a new card until its user gives another: A to Z in order.
inline constexpr std::string_view kDefaultLetters = "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z";

}  // namespace cards
