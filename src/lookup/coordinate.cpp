/*
 * Cuts the text after one byte, even inside a multi-byte character, then converts the remainder:
 * C12 gives C and 12.
 */
#include "lookup/coordinate.h"

#include "base/text_to_integer.h"

namespace lookup {

Coordinate Coordinate::parse(std::string_view text) {
    Coordinate coordinate;
    coordinate.letter = std::string(text.substr(0, 1));
    if (text.size() > 1) coordinate.rest = std::string(text.substr(1));
    coordinate.number = base::TextToInteger(coordinate.rest);
    return coordinate;
}

}  // namespace lookup
