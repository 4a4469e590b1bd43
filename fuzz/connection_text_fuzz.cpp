/*
 * Parses the input as a connection text and sends each value found through ConnectionValue and the
 * parser again under the fixed keyword K, so quoting and parsing are held against each other.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/check.h"
#include "jet/sql/connection_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto keywords = jet::ParseConnectionText(text);
    if (!keywords.ok()) return 0;
    // Every value written back in connection form reads back unchanged.
    for (const auto& [keyword, value] : keywords.value()) {
        const auto again = jet::ParseConnectionText("K=" + jet::ConnectionValue(value) + ";");
        BASE_CHECK(again.ok() && again->size() == 1 && again->front().second == value);
    }
    return 0;
}
