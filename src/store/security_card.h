// SecurityCard: one stored card, the in-memory form of a row of mb_data. Texts are
// code page 936 bytes exactly as stored; serial and grid are in scrambled form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace store {

struct SecurityCard {
    std::optional<std::int32_t> id;  // none until the database has assigned one
    std::string type;
    std::string account;
    std::string serial;       // mb_sn, scrambled
    std::string orientation;  // mb_xandy
    std::string content;      // mb_text, scrambled
    std::string letters;      // mb_letter

    friend bool operator==(const SecurityCard&, const SecurityCard&) = default;
};

}  // namespace store
