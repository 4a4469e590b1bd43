#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"
#include "base/codepage936.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Whatever the bytes, what decoding gives has a code page form that decodes back.
    const std::u16string unicode = base::cp936::ToUtf16(bytes);
    BASE_CHECK(unicode.size() <= bytes.size());
    BASE_CHECK(base::cp936::ToUtf16(base::cp936::FromUtf16(unicode)) == unicode);

    // The same bytes as UTF-16 units, lone surrogates and all.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    const std::string encoded = base::cp936::FromUtf16(units);
    BASE_CHECK(encoded.size() <= units.size() * 2);
    return 0;
}
