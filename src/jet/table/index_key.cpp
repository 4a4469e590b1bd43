#include "jet/table/index_key.h"

#include <array>
#include <cstring>

#include "jet/format/layout.h"

namespace jet {
namespace {

namespace ix = layout::index;

// General (legacy) sort codes for printable ASCII, 0x20..0x7E; 0 = needs rules we do
// not implement. Two-byte codes are listed as 0x2Bnn.
constexpr std::array<std::uint16_t, 95> kAsciiCodes = {
    0x07, 0x09, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x00, 0x14, 0x16, 0x18, 0x2C, 0x1A, 0x00, 0x1C, 0x1E,  // space../
    0x36, 0x38, 0x3A, 0x3C, 0x3E, 0x40, 0x42, 0x44, 0x46, 0x48,                                      // 0..9
    0x20, 0x22, 0x2E, 0x30, 0x32, 0x24, 0x26,                                                        // :..@
    0x4A, 0x4C, 0x4D, 0x4F, 0x51, 0x53, 0x55, 0x57, 0x59, 0x5B, 0x5C, 0x5E, 0x60,                    // A..M
    0x62, 0x64, 0x66, 0x68, 0x69, 0x6B, 0x6D, 0x6F, 0x71, 0x73, 0x75, 0x76, 0x78,                    // N..Z
    0x27, 0x29, 0x2A, 0x2B02, 0x2B03, 0x2B07,                                                        // [ \ ] ^ _ `
    0x4A, 0x4C, 0x4D, 0x4F, 0x51, 0x53, 0x55, 0x57, 0x59, 0x5B, 0x5C, 0x5E, 0x60,                    // a..m
    0x62, 0x64, 0x66, 0x68, 0x69, 0x6B, 0x6D, 0x6F, 0x71, 0x73, 0x75, 0x76, 0x78,                    // n..z
    0x2B09, 0x2B0B, 0x2B0D, 0x2B0F,                                                                  // { | } ~
};

constexpr std::uint8_t kTextEnd = 0x01;
constexpr std::uint8_t kKeyEnd = 0x00;
constexpr std::size_t kMaxKeyChars = 255;

// A column's sort order: u16 LCID, u8 sort id, u8 version (see layout::tdef).
constexpr std::uint32_t kSortLcidMask = 0xFFFF;
constexpr std::uint32_t kGeneralLcid = 0x0409;
constexpr int kSortVersionShift = 24;
constexpr std::uint32_t kGeneralLegacyVersion = 0;

void AppendBigEndian(Bytes& out, std::uint64_t v, std::size_t bytes) {
    for (std::size_t i = bytes; i-- > 0;) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

bool IsGeneralLegacySortOrder(std::uint32_t sort_order) {
    return (sort_order & kSortLcidMask) == kGeneralLcid && (sort_order >> kSortVersionShift) == kGeneralLegacyVersion;
}

base::Result<Bytes> EncodeTextKey(std::u16string_view text) {
    if (text.size() > kMaxKeyChars) text = text.substr(0, kMaxKeyChars);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    Bytes key;
    for (char16_t c : text) {
        const std::uint16_t code = (c >= 0x20 && c <= 0x7E) ? kAsciiCodes[c - 0x20] : 0;
        if (code == 0) return base::Status::Unsupported("no index code for a character of this text");
        if (code > 0xFF) key.push_back(static_cast<std::uint8_t>(code >> 8));
        key.push_back(static_cast<std::uint8_t>(code));
    }
    key.push_back(kTextEnd);
    key.push_back(kKeyEnd);
    return key;
}

base::Result<Bytes> EncodeIndexKey(const TableDef& def, const RealIndexDef& index, const std::vector<Value>& values) {
    const auto columns = def.byId();
    Bytes key;
    for (const IndexColumn& ic : index.columns) {
        std::size_t pos = 0;
        while (pos < columns.size() && columns[pos]->id != ic.column_id) ++pos;
        if (pos == columns.size()) return base::Status::Corrupt("index column missing");
        const ColumnDef& c = *columns[pos];
        const Value& v = values[pos];
        const bool ascending = ic.order == layout::tdef::kIndexColumnAscending;
        if (IsNull(v)) {
            key.push_back(ascending ? ix::kKeyNullAscending : ix::kKeyNullDescending);
            continue;
        }
        Bytes body;
        namespace ty = layout::type;
        switch (c.type_code) {
            case ty::kByte: body.push_back(static_cast<std::uint8_t>(std::get<std::int64_t>(v))); break;
            case ty::kInteger:
                AppendBigEndian(body, static_cast<std::uint16_t>(std::get<std::int64_t>(v)) ^ 0x8000u, 2);
                break;
            case ty::kLong:
                AppendBigEndian(body, static_cast<std::uint32_t>(std::get<std::int64_t>(v)) ^ 0x80000000u, 4);
                break;
            case ty::kText:
            case ty::kMemo: {
                // Other sort orders key text by other rules; a key built by ours would
                // be misplaced, so such an index cannot be maintained.
                if (!IsGeneralLegacySortOrder(c.sort_order)) {
                    return base::Status::Unsupported("text index under a sort order the engine has no keys for");
                }
                auto text = EncodeTextKey(std::get<std::u16string>(v));
                if (!text.ok()) return text.status();
                body = std::move(text.value());
                break;
            }
            default: return base::Status::Unsupported("index over a column type the engine cannot key");
        }
        if (!ascending) {
            for (auto& b : body) b = static_cast<std::uint8_t>(~b);
        }
        key.push_back(ascending ? ix::kKeyAscending : ix::kKeyDescending);
        AppendBytes(key, body);
    }
    return key;
}

}  // namespace jet
