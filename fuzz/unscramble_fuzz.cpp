// Stored scrambled texts are outside input: unscramble must take any bytes. What it
// gives back must also survive a scramble round trip, whatever the random values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cards/content_scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const std::string text = cards::ContentScrambler::unscramble(stored);
    if (text.size() > (size + 1) / 2) std::abort();
    if (text.find('\0') != std::string::npos) std::abort();

    std::size_t next = 0;
    cards::ContentScrambler scrambler([&] { return size == 0 ? 0u : static_cast<unsigned>(data[next++ % size]); });
    const std::string scrambled = scrambler.scramble(text);
    if (scrambled.size() != 2 * text.size()) std::abort();
    if (cards::ContentScrambler::unscramble(scrambled) != text) std::abort();
    return 0;
}
