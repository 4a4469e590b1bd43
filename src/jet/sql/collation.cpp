#include "jet/sql/collation.h"

namespace jet {
namespace {

constexpr char16_t kAnyRun = u'%';
constexpr char16_t kAnyOne = u'_';

// Full-width ASCII forms U+FF01..U+FF5E stand for U+0021..U+007E.
constexpr char16_t kFirstFullWidth = 0xFF01;
constexpr char16_t kLastFullWidth = 0xFF5E;
constexpr char16_t kFullWidthOffset = 0xFF01 - 0x21;

bool InRange(char16_t unit, char16_t first, char16_t last) { return unit >= first && unit <= last; }

bool IsHighSurrogate(char16_t unit) { return InRange(unit, 0xD800, 0xDBFF); }
bool IsLowSurrogate(char16_t unit) { return InRange(unit, 0xDC00, 0xDFFF); }

// Units of the character that starts at `pos` (1, or 2 for a surrogate pair).
std::size_t CharacterLength(std::u16string_view text, std::size_t pos) {
    return (IsHighSurrogate(text[pos]) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) ? 2 : 1;
}

bool SameCharacter(std::u16string_view a, std::size_t a_pos, std::size_t a_length, std::u16string_view b,
                   std::size_t b_pos, std::size_t b_length) {
    if (a_length != b_length) return false;
    if (a_length == 2) return a[a_pos] == b[b_pos] && a[a_pos + 1] == b[b_pos + 1];
    return FoldForComparison(a[a_pos]) == FoldForComparison(b[b_pos]);
}

}  // namespace

char16_t FoldForComparison(char16_t unit) noexcept {
    if (unit < 0x80) return InRange(unit, u'A', u'Z') ? static_cast<char16_t>(unit + 0x20) : unit;
    if (InRange(unit, kFirstFullWidth, kLastFullWidth)) return FoldForComparison(unit - kFullWidthOffset);
    // Upper-case letters of these blocks sit at a fixed distance from their lower case.
    if ((InRange(unit, 0x00C0, 0x00DE) && unit != 0x00D7) || (InRange(unit, 0x0391, 0x03A9) && unit != 0x03A2) ||
        InRange(unit, 0x0410, 0x042F)) {
        return static_cast<char16_t>(unit + 0x20);
    }
    if (InRange(unit, 0x0400, 0x040F)) return static_cast<char16_t>(unit + 0x50);
    return unit;
}

bool TextEqual(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldForComparison(a[i]) != FoldForComparison(b[i])) return false;
    }
    return true;
}

// Greedy matching that backtracks only to the latest "%": linear in practice and
// never worse than text length times pattern length.
bool TextMatchesLike(std::u16string_view text, std::u16string_view pattern) noexcept {
    constexpr std::size_t kNone = std::u16string_view::npos;
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t resume_p = kNone;  // pattern position after the latest "%"
    std::size_t resume_t = 0;      // where that "%" stopped swallowing text
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == kAnyRun) {
            resume_p = ++p;
            resume_t = t;
            continue;
        }
        const std::size_t t_length = CharacterLength(text, t);
        if (p < pattern.size()) {
            const std::size_t p_length = CharacterLength(pattern, p);
            if (pattern[p] == kAnyOne || SameCharacter(text, t, t_length, pattern, p, p_length)) {
                t += t_length;
                p += pattern[p] == kAnyOne ? 1 : p_length;
                continue;
            }
        }
        if (resume_p == kNone) return false;
        resume_t += CharacterLength(text, resume_t);
        t = resume_t;
        p = resume_p;
    }
    while (p < pattern.size() && pattern[p] == kAnyRun) ++p;
    return p == pattern.size();
}

}  // namespace jet
