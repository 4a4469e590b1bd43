// LetterOrientation: which edge of a card carries the letters. Stored in a card as one
// of two texts; any stored text other than the one for Across reads as Down.
#pragma once

#include <string_view>

namespace lookup {

enum class LetterOrientation {
    Across,  // letters name the columns, numbers the rows
    Down,    // letters name the rows, numbers the columns
};

LetterOrientation LetterOrientationFromStored(std::string_view stored) noexcept;

// Code page 936 bytes.
std::string_view StoredText(LetterOrientation orientation) noexcept;

}  // namespace lookup
