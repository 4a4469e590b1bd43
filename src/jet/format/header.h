// Page 0: the database header. Decoding undoes the RC4 mask of the header block and
// the date mask of the database password; encoding builds a whole page 0 for a new
// file. A page that is not a Jet 4 header decodes to a Corrupt or Unsupported status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/status.h"
#include "jet/format/bytes.h"

namespace jet {

struct DatabaseHeader {
    std::uint16_t code_page = 1252;
    std::uint32_t database_key = 0;        // non-zero: pages 1.. are RC4-encrypted
    std::u16string password;               // empty: none
    std::uint32_t engine_build = 0;
    std::uint16_t sort_lcid = 0x0409;
    std::uint8_t sort_id = 0;
    std::uint8_t sort_version = 0;
    std::uint64_t creation_date_bits = 0;  // the exact double; the SID mask depends on it
    std::uint32_t free_map = 0;            // pg_row of the global free-page map
    std::uint32_t released_map = 0;        // pg_row of the released-page map
};

[[nodiscard]] base::Result<DatabaseHeader> DecodeHeader(ByteView page0);

// A complete page 0 for `header` (idle commit table, clear constants).
[[nodiscard]] Bytes EncodeHeaderPage(const DatabaseHeader& header);

// The database password compares as Jet compares it: exactly, unit by unit.
bool PasswordMatches(const DatabaseHeader& header, std::u16string_view given);

}  // namespace jet
