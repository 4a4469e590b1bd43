// Coordinate: one typed cell name such as A1, read as a one-byte letter and the rest.
// The number is the rest read as text to integer, so "A 1" and "A1B" both name A, 1,
// and a rest without digits gives 0. Reading never fails; a text shorter than two
// bytes gives an empty rest (and an empty letter when it is empty itself).
#pragma once

#include <string>
#include <string_view>

namespace lookup {

struct Coordinate {
    std::string letter;  // the first byte
    std::string rest;    // every following byte, as typed
    int number = 0;

    [[nodiscard]] static Coordinate parse(std::string_view text);

    // The coordinate as typed.
    std::string text() const { return letter + rest; }
};

}  // namespace lookup
