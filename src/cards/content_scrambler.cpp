#include "cards/content_scrambler.h"

#include <chrono>
#include <random>
#include <utility>

#include "base/check.h"

namespace cards {
namespace {

// Stored format: every scrambled serial number and grid in every card database is
// written in this table, in this order. Changing it makes existing cards unreadable.
constexpr std::string_view kBuiltInAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The random value sits in the low three bits of the second position.
constexpr int kRandomBits = 8;

constexpr int kByteValues = 256;

// The highest second position a byte can need with a table of `size` characters.
constexpr int HighestSecondPosition(int size) noexcept {
    return ((kByteValues - 1) / size) * kRandomBits + (ContentScrambler::kRandomValueCount - 1);
}

static_assert(kBuiltInAlphabet.size() == 62);
static_assert(HighestSecondPosition(static_cast<int>(kBuiltInAlphabet.size())) == 37);

ContentScrambler::RandomSource SeededGenerator() {
    // random_device alone is deterministic on some older runtimes; the clock keeps two
    // scramblers apart there.
    std::random_device device;
    const auto ticks = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), ticks};
    return [engine = std::mt19937(seed),
            values = std::uniform_int_distribution<unsigned>(0, ContentScrambler::kRandomValueCount - 1)]() mutable {
        return values(engine);
    };
}

}  // namespace

ScrambleAlphabet::ScrambleAlphabet(std::string_view characters) : characters_(characters) {
    positions_.fill(kNotFound);
    for (int pos = size() - 1; pos >= 0; --pos) positions_[static_cast<unsigned char>(at(pos))] = pos;
}

const ScrambleAlphabet& ScrambleAlphabet::builtIn() {
    static const ScrambleAlphabet alphabet(kBuiltInAlphabet);
    return alphabet;
}

std::optional<ScrambleAlphabet> ScrambleAlphabet::fromText(std::string_view characters) {
    // A shorter table would need second positions past its end; repeated characters
    // would read back as their first occurrence.
    const int size = static_cast<int>(characters.size());
    if (size == 0 || size > kByteValues || HighestSecondPosition(size) >= size) return std::nullopt;
    std::array<bool, kByteValues> seen{};
    for (char c : characters) {
        auto& was_seen = seen[static_cast<unsigned char>(c)];
        if (was_seen) return std::nullopt;
        was_seen = true;
    }
    return ScrambleAlphabet(characters);
}

ContentScrambler::ContentScrambler() : random_(SeededGenerator()) {}

ContentScrambler::ContentScrambler(RandomSource source) : random_(std::move(source)) { BASE_CHECK(random_); }

std::string ContentScrambler::scramble(std::string_view text, const ScrambleAlphabet& alphabet) {
    const int size = alphabet.size();
    std::string scrambled;
    scrambled.reserve(text.size() * 2);
    for (char c : text) {
        const int r = static_cast<int>(random_() % kRandomValueCount);
        const int a = static_cast<unsigned char>(c) ^ r;
        scrambled.push_back(alphabet.at(a % size));
        scrambled.push_back(alphabet.at((a / size) * kRandomBits + r));
    }
    return scrambled;
}

std::string ContentScrambler::unscramble(std::string_view scrambled, const ScrambleAlphabet& alphabet) {
    const int size = alphabet.size();
    std::string text;
    text.reserve(scrambled.size() / 2 + 1);
    for (std::size_t i = 0; i < scrambled.size(); i += 2) {
        const int p1 = alphabet.positionOf(scrambled[i]);
        // A lone last character has an empty partner at position 0. A character outside
        // the table (-2) still decodes: division truncates, so q = 0 and r = -2.
        const int p2 = i + 1 < scrambled.size() ? alphabet.positionOf(scrambled[i + 1]) : 0;
        const int q = p2 / kRandomBits;
        const int r = p2 - kRandomBits * q;
        const auto byte = static_cast<unsigned char>((static_cast<unsigned>(q * size + p1) & 0xFFu) ^
                                                     static_cast<unsigned>(r));
        if (byte == 0) break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

}  // namespace cards
