// The skin file on disk is outside input: any bytes must decode or be refused. Most
// inputs are sealed with a valid checksum first, so the field checks behind it are
// reached; whatever decodes must survive a write and read round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "skin/skin_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    if (size > 0 && (data[0] & 1) == 0) {
        file.resize(skin::kSkinFileSize, 0);
        const std::uint32_t sum = skin::SkinFileChecksum(file);
        for (std::size_t i = 0; i < 4; ++i) file[skin::layout::kChecksumOffset + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
    const auto scheme = skin::DecodeSkinFile(file);
    if (!scheme.ok()) return 0;
    if (!skin::IsValidScheme(scheme.value())) std::abort();
    const auto again = skin::DecodeSkinFile(skin::EncodeSkinFile(scheme.value()));
    if (!again.ok() || !(again.value() == scheme.value())) std::abort();
    return 0;
}
