// ContentScrambler: the keyless, reversible scrambling in which a card's serial number
// and grid are stored, so that the database file does not show them as plain text.
// Every byte becomes two alphabet characters; the random value drawn for the byte
// travels inside the pair, so unscrambling needs no state. Scrambling cannot fail;
// unscrambling decodes whatever it is given and never reports an error.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cards {

// The table of characters a scrambled text is written in. The built-in table is the
// one every stored card uses; another table only reads back what it wrote itself.
class ScrambleAlphabet {
public:
    // Position of a character that is not in the table.
    static constexpr int kNotFound = -2;

    static const ScrambleAlphabet& builtIn();

    // A table of distinct bytes, long enough that every byte value with every random
    // value has a pair; nothing for any other text.
    [[nodiscard]] static std::optional<ScrambleAlphabet> fromText(std::string_view characters);

    int size() const noexcept { return static_cast<int>(characters_.size()); }
    char at(int position) const noexcept { return characters_[static_cast<std::size_t>(position)]; }
    // Position of the first occurrence of `c`, or kNotFound.
    int positionOf(char c) const noexcept { return positions_[static_cast<unsigned char>(c)]; }

private:
    explicit ScrambleAlphabet(std::string_view characters);

    std::string characters_;
    std::array<int, 256> positions_{};
};

class ContentScrambler {
public:
    // Random values are 0..5; a source that returns more is taken modulo 6.
    static constexpr int kRandomValueCount = 6;
    using RandomSource = std::function<unsigned()>;

    // Draws from a generator of its own, seeded afresh for every scrambler.
    ContentScrambler();
    // Draws from `source` (tests force the random values through it).
    explicit ContentScrambler(RandomSource source);

    // Twice as many bytes as `text`, all from the alphabet.
    [[nodiscard]] std::string scramble(std::string_view text,
                                       const ScrambleAlphabet& alphabet = ScrambleAlphabet::builtIn());

    // The text that was scrambled, up to the first decoded zero byte.
    [[nodiscard]] static std::string unscramble(std::string_view scrambled,
                                                const ScrambleAlphabet& alphabet = ScrambleAlphabet::builtIn());

private:
    RandomSource random_;
};

}  // namespace cards
