/*
 * Both directions use one pair of constants, so a text written by StoredText reads back as the
 * same orientation; the comparison is byte for byte, without trimming.
 */
#include "lookup/letter_orientation.h"

namespace lookup {
namespace {

constexpr std::string_view kAcrossText = "横向字母";
constexpr std::string_view kDownText = "纵向字母";

}  // namespace

LetterOrientation LetterOrientationFromStored(std::string_view stored) noexcept {
    return stored == kAcrossText ? LetterOrientation::Across : LetterOrientation::Down;
}

std::string_view StoredText(LetterOrientation orientation) noexcept {
    return orientation == LetterOrientation::Across ? kAcrossText : kDownText;
}

}  // namespace lookup
