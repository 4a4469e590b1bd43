#include "lookup/coordinate.h"

#include <gtest/gtest.h>

namespace lookup {
namespace {

TEST(Coordinate, ReadsLetterRestAndNumber) {
    const struct {
        std::string text, letter, rest;
        int number;
    } cases[] = {
        {"A1", "A", "1", 1},
        {"C12", "C", "12", 12},
        {"A 1", "A", " 1", 1},    // blanks before the number are skipped
        {"A1B", "A", "1B", 1},    // digits up to the first other byte
        {"B１２", "B", "１２", 12},  // full-width digits
        {"A0", "A", "0", 0},
        {"A-1", "A", "-1", -1},
        {"AB", "A", "B", 0},      // no digits
        {"11", "1", "1", 1},
        {"A", "A", "", 0},        // shorter than a coordinate: still read safely
        {"", "", "", 0},
    };
    for (const auto& c : cases) {
        const Coordinate coordinate = Coordinate::parse(c.text);
        EXPECT_EQ(coordinate.letter, c.letter) << c.text;
        EXPECT_EQ(coordinate.rest, c.rest) << c.text;
        EXPECT_EQ(coordinate.number, c.number) << c.text;
        EXPECT_EQ(coordinate.text(), c.text);
    }
}

}  // namespace
}  // namespace lookup
