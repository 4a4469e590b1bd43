// Text comparison as the engine's General sort order does it for "=" and LIKE:
// letter case is ignored (ASCII, Latin-1, Greek, Cyrillic and the full-width Latin
// letters) and full-width ASCII forms count as their normal forms; accents and
// everything else compare exactly. LIKE knows two wildcards: "%" for any run of
// characters and "_" for exactly one character (a surrogate pair is one character).
#pragma once

#include <string_view>

namespace jet {

// The form of one UTF-16 unit that comparisons see.
char16_t FoldForComparison(char16_t unit) noexcept;

bool TextEqual(std::u16string_view a, std::u16string_view b) noexcept;

bool TextMatchesLike(std::u16string_view text, std::u16string_view pattern) noexcept;

}  // namespace jet
