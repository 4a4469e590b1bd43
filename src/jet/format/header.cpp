/*
 * Turns page 0 into a DatabaseHeader and back. Two masks lie over each other: the password is
 * XORed with the creation date, and the block holding both is then masked with RC4. Decoding
 * therefore removes RC4 first, reads the date and then the password, while encoding goes the
 * opposite way. Both masks are their own inverse, so the same two helpers serve both directions.
 */
#include "jet/format/header.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "jet/format/layout.h"
#include "jet/format/rc4.h"

namespace jet {
namespace {

namespace h = layout::header;

// RC4 XORs the data with a key stream, so a second run with the same key restores it. The block
// covers 0x18 up to, but not including, 0x98.
void ToggleHeaderMask(std::span<std::uint8_t> page0) {
    Rc4Apply(h::kMaskKey, page0.subspan(h::kMaskedRegion, h::kMaskedRegionLength));
}

// The password bytes are XORed with the creation date's whole days, as four bytes.
void TogglePasswordMask(std::span<std::uint8_t> password, std::uint64_t date_bits) {
    double date = 0;
    std::memcpy(&date, &date_bits, sizeof date);
    std::int32_t days = 0;
    // Converting a double outside the 32-bit range is undefined, so NaN, infinite and huge dates
    // use a mask of 0. The cast drops the time of day: 36526.75 becomes 36526, or 0x8EAE.
    if (std::isfinite(date) && date > -2147483648.0 && date < 2147483648.0) days = static_cast<std::int32_t>(date);
    const auto mask = static_cast<std::uint32_t>(days);
    for (std::size_t i = 0; i < password.size(); ++i) {
        // The mask repeats every four bytes, low byte first; for 0x8EAE that is AE 8E 00 00.
        password[i] ^= static_cast<std::uint8_t>(mask >> (8 * (i % 4)));
    }
}

}  // namespace

base::Result<DatabaseHeader> DecodeHeader(ByteView page0) {
    if (page0.size() < layout::kPageSize) return base::Status::Corrupt("file is shorter than one page");
    if (page0.u8(layout::kPageTypeOffset) != layout::kPageTypeHeader) {
        return base::Status::Corrupt("not a Jet database: page 0 has the wrong type");
    }
    // The size includes the terminating zero, so a longer name that merely begins the same is
    // refused.
    if (std::memcmp(page0.data() + h::kEngineName, h::kJetEngineName, sizeof h::kJetEngineName) != 0) {
        return base::Status::Corrupt("not a Jet database: unknown engine name");
    }
    if (page0.u8(h::kVersion) != h::kVersionJet4) {
        return base::Status::Unsupported("not a Jet 4 database (version byte " + std::to_string(page0.u8(h::kVersion)) + ")");
    }
    // The type, name and version tested above lie before the masked block. The rest is unmasked in
    // a copy, as the caller's page is read-only.
    Bytes clear = page0.sub(0, layout::kPageSize).copy();
    ToggleHeaderMask(clear);
    const ByteView v(clear);

    DatabaseHeader header;
    header.free_map = v.u32(h::kFreeMapPointer);
    header.released_map = v.u32(h::kReleasedMapPointer);
    header.code_page = v.u16(h::kCodePage);
    header.database_key = v.u32(h::kDatabaseKey);
    header.engine_build = v.u32(h::kEngineBuild);
    header.sort_lcid = v.u16(h::kSortOrder);
    header.sort_id = v.u8(h::kSortOrder + 2);
    header.sort_version = v.u8(h::kSortOrder + 3);
    header.creation_date_bits = v.u64(h::kCreationDate);

    std::span<std::uint8_t> password(clear.data() + h::kPassword, h::kPasswordLength);
    // Needs the creation date decoded above and changes `clear` through the span.
    TogglePasswordMask(password, header.creation_date_bits);
    for (std::size_t i = 0; i + 1 < password.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(password[i] | (password[i + 1] << 8));
        // A zero unit ends the password; one that fills all 20 units has no terminator and is
        // taken whole.
        if (unit == 0) break;
        header.password.push_back(unit);
    }
    return header;
}

Bytes EncodeHeaderPage(const DatabaseHeader& header) {
    Bytes page(layout::kPageSize, 0);
    page[layout::kPageTypeOffset] = layout::kPageTypeHeader;
    page[h::kPrefix] = layout::kPageMarker;
    std::memcpy(page.data() + h::kEngineName, h::kJetEngineName, sizeof h::kJetEngineName);
    page[h::kVersion] = h::kVersionJet4;
    PutU32(page, h::kFreeMapPointer, header.free_map);
    PutU32(page, h::kReleasedMapPointer, header.released_map);
    // Stores pages 2, 3, 4 and 5 at 0x20, 0x24, 0x28 and 0x2C.
    for (std::uint32_t i = 0; i < 4; ++i) PutU32(page, h::kSystemTableDefs + 4 * i, layout::catalog::kObjectsPage + i);
    PutU16(page, h::kCodePage, header.code_page);
    PutU32(page, h::kDatabaseKey, header.database_key);
    std::span<std::uint8_t> password(page.data() + h::kPassword, h::kPasswordLength);
    // The field holds 20 units, and units past that are not stored.
    const std::size_t units = std::min(header.password.size(), h::kPasswordLength / 2);
    for (std::size_t i = 0; i < units; ++i) PutU16(password, 2 * i, header.password[i]);
    // Masks all 40 bytes, unused zeros included, so that decoding turns them back into the
    // terminator.
    TogglePasswordMask(password, header.creation_date_bits);
    PutU32(page, h::kEngineBuild, header.engine_build);
    PutU16(page, h::kSortOrder, header.sort_lcid);
    page[h::kSortOrder + 2] = header.sort_id;
    page[h::kSortOrder + 3] = header.sort_version;
    PutU64(page, h::kCreationDate, header.creation_date_bits);
    // Must follow every write into the block, or a field would stay clear and be garbled on
    // decoding. The fields below start at 0x98, just past it.
    ToggleHeaderMask(page);
    PutU32(page, h::kClearConstant, h::kClearConstantValue);
    std::memcpy(page.data() + h::kVersionText, "4.0", 4);
    for (std::size_t i = 0; i < h::kCommitSlots; ++i) {
        page[h::kCommitTable + 2 * i] = h::kCommitIdle[0];
        page[h::kCommitTable + 2 * i + 1] = h::kCommitIdle[1];
    }
    return page;
}

// Without a stored password any input matches, even a non-empty one.
bool PasswordMatches(const DatabaseHeader& header, std::u16string_view given) {
    return header.password.empty() || header.password == given;
}

}  // namespace jet
