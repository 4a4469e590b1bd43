#include "jet/table/index_key.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "jet/format/layout.h"
#include "jet/table/sort_codes.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

namespace ix = layout::index;

// A text key: the primary weights, 01, then (only when some character needs them) the
// diacritic weights, and after 01 01 the kana flags and the unprintable characters;
// 00 closes the key.
constexpr std::uint8_t kTextEnd = 0x01;
constexpr std::uint8_t kKeyEnd = 0x00;
constexpr std::size_t kMaxKeyChars = 255;
constexpr std::size_t kGuidSize = 16;
constexpr std::uint8_t kGuidMiddle = 0x09;
constexpr std::uint8_t kGuidEnd = 0x08;
// Diacritic weight of a character that has none, written only before one that has.
constexpr std::uint8_t kNoDiacritic = 0x02;
// Kana flags: three to a byte, two bits each under a marker; a trailing plain flag
// is dropped, and a fixed tail closes the section.
constexpr std::uint8_t kKanaByte = 0x80;
constexpr std::uint8_t kKanaFlagPlain = 0x03;
constexpr std::array<std::uint8_t, 5> kKanaTail = {0xFF, 0x02, 0x80, 0xFF, 0x80};
constexpr std::uint8_t kKanaBeforeUnprintable = 0xFF;
// An unprintable character is recorded as a 15-bit position (its place among the
// weights written before it, 7 + 4 per weight) under a set top bit, 06, its code.
constexpr std::uint16_t kUnprintableFirst = 7;
constexpr std::uint16_t kUnprintableStride = 4;
constexpr std::uint16_t kUnprintableFlag = 0x8000;
constexpr std::uint8_t kUnprintableMark = 0x06;

// Gathers the sections of one text key, character by character.
class TextKeyBuilder {
public:
    void add(const SortCode& code) {
        const std::size_t position = weighted_;
        if (code.primary_length > 0) {
            primary_.insert(primary_.end(), code.primary.begin(), code.primary.begin() + code.primary_length);
            ++weighted_;
        }
        switch (code.kind) {
            case SortCodeKind::Accented:
            case SortCodeKind::Kana:
                if (code.diacritic_length > 0) {
                    padDiacritics(position);
                    diacritics_.insert(diacritics_.end(), code.diacritic.begin(),
                                       code.diacritic.begin() + code.diacritic_length);
                    ++diacritic_chars_;
                }
                if (code.kind == SortCodeKind::Kana) kana_flags_.push_back(code.extra);
                break;
            case SortCodeKind::Modifier:
                padDiacritics(position);
                if (diacritics_.empty()) {
                    // A mark with nothing before it to modify keeps a byte of its own,
                    // which does not count as a character's weight.
                    diacritics_.push_back(code.extra);
                    leading_mark_ = 1;
                } else {
                    diacritics_.back() = static_cast<std::uint8_t>(diacritics_.back() + code.extra);
                }
                break;
            case SortCodeKind::Unprintable: {
                // Counted in diacritic-section bytes once that section has begun, even
                // if it is trimmed away later.
                const std::size_t place =
                    diacritics_started_ ? diacritics_.size() + (position - diacritic_chars_) - leading_mark_ : position;
                const auto mark = static_cast<std::uint16_t>(kUnprintableFlag | (kUnprintableFirst + kUnprintableStride * place));
                unprintables_.push_back(static_cast<std::uint8_t>(mark >> 8));
                unprintables_.push_back(static_cast<std::uint8_t>(mark));
                unprintables_.push_back(kUnprintableMark);
                unprintables_.push_back(code.extra);
                break;
            }
            case SortCodeKind::Plain:
            case SortCodeKind::Ignored:
            case SortCodeKind::Unknown: break;
        }
    }

    Bytes finish() && {
        Bytes key = std::move(primary_);
        key.push_back(kTextEnd);
        while (!diacritics_.empty() && diacritics_.back() <= kNoDiacritic) diacritics_.pop_back();
        AppendBytes(key, diacritics_);
        if (!kana_flags_.empty() || !unprintables_.empty()) {
            key.push_back(kTextEnd);
            key.push_back(kTextEnd);
            if (!kana_flags_.empty()) {
                appendKanaFlags(key);
                if (!unprintables_.empty()) key.push_back(kKanaBeforeUnprintable);
            }
            if (!unprintables_.empty()) {
                key.push_back(kTextEnd);
                AppendBytes(key, unprintables_);
            }
        }
        key.push_back(kKeyEnd);
        return key;
    }

private:
    // Characters before `position` without a diacritic weight get the neutral one.
    void padDiacritics(std::size_t position) {
        diacritics_started_ = true;
        if (diacritic_chars_ < position) {
            diacritics_.insert(diacritics_.end(), position - diacritic_chars_, kNoDiacritic);
            diacritic_chars_ = position;
        }
    }

    void appendKanaFlags(Bytes& key) {
        while (!kana_flags_.empty() && kana_flags_.back() == kKanaFlagPlain) kana_flags_.pop_back();
        for (std::size_t i = 0; i < kana_flags_.size(); i += 3) {
            std::uint8_t byte = kKanaByte;
            for (std::size_t j = 0; j < 3 && i + j < kana_flags_.size(); ++j) {
                byte = static_cast<std::uint8_t>(byte | kana_flags_[i + j] << (2 * (2 - j)));
            }
            key.push_back(byte);
        }
        key.insert(key.end(), kKanaTail.begin(), kKanaTail.end());
    }

    Bytes primary_;
    std::size_t weighted_ = 0;  // characters that gave a primary weight
    Bytes diacritics_;
    bool diacritics_started_ = false;
    std::size_t diacritic_chars_ = 0;  // characters the diacritic bytes account for
    std::size_t leading_mark_ = 0;
    Bytes kana_flags_;
    Bytes unprintables_;
};

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// The character (a surrogate pair taken whole) starting at `i`.
char32_t CharacterAt(std::u16string_view text, std::size_t i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    return c;
}

// A column's sort order: u16 LCID, u8 sort id, u8 version (see layout::tdef).
constexpr std::uint32_t kSortLcidMask = 0xFFFF;
constexpr std::uint32_t kGeneralLcid = 0x0409;
constexpr int kSortVersionShift = 24;
constexpr std::uint32_t kGeneralLegacyVersion = 0;

void AppendBigEndian(Bytes& out, std::uint64_t v, std::size_t bytes) {
    for (std::size_t i = bytes; i-- > 0;) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A floating number's IEEE bytes, big-endian, ordered as numbers: a positive one with
// its sign bit set, a negative one with every bit inverted.
void AppendFloatKey(Bytes& out, bool single, double value) {
    std::uint64_t bits = 0;
    std::size_t size = 8;
    if (single) {
        const float f = static_cast<float>(value);
        std::uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        bits = b;
        size = 4;
    } else {
        std::memcpy(&bits, &value, sizeof bits);
    }
    const std::uint64_t sign = std::uint64_t{1} << (size * 8 - 1);
    const std::uint64_t all = size == 8 ? ~std::uint64_t{0} : 0xFFFFFFFFu;
    bits = (bits & sign) ? (~bits & all) : (bits | sign);
    AppendBigEndian(out, bits, size);
}

}  // namespace

bool IsGeneralLegacySortOrder(std::uint32_t sort_order) {
    return (sort_order & kSortLcidMask) == kGeneralLcid && (sort_order >> kSortVersionShift) == kGeneralLegacyVersion;
}

base::Result<Bytes> EncodeTextKey(std::u16string_view text) {
    if (text.size() > kMaxKeyChars) text = text.substr(0, kMaxKeyChars);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    TextKeyBuilder key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const SortCode code = GeneralLegacySortCode(text[i]);
        if (code.kind == SortCodeKind::Unknown) {
            return base::Status::Unsupported("no index code for the character " + CodePointName(CharacterAt(text, i)) +
                                             " of this text");
        }
        key.add(code);
    }
    return std::move(key).finish();
}

bool IsNullKey(const RealIndexDef& index, ByteView key) {
    // A present value takes at least two bytes, so a key of one byte per column is all
    // null markers.
    if (key.size() != index.columns.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key.u8(i) != ix::kKeyNullAscending && key.u8(i) != ix::kKeyNullDescending) return false;
    }
    return true;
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
            case ty::kCurrency: {
                const auto amount = CurrencyAmount(v);
                if (!amount) return base::Status::InvalidArgument("not a currency amount");
                AppendBigEndian(body, static_cast<std::uint64_t>(*amount) ^ 0x8000000000000000u, 8);
                break;
            }
            case ty::kSingle:
            case ty::kDouble:
            case ty::kDateTime: {
                const auto number = NumberOf(v);
                if (!number) return base::Status::InvalidArgument("not a number");
                AppendFloatKey(body, c.type_code == ty::kSingle, *number);
                break;
            }
            case ty::kText:
            case ty::kMemo: {
                // Other sort orders key text by other rules; a key built by ours would
                // be misplaced, so such an index cannot be maintained.
                if (!IsGeneralLegacySortOrder(c.sort_order)) {
                    return base::Status::Unsupported("text index under a sort order the engine has no keys for");
                }
                BASE_ASSIGN_OR_RETURN(auto text, EncodeTextKey(std::get<std::u16string>(v)));
                body = std::move(text);
                break;
            }
            case ty::kGuid: {
                // The stored bytes, split after the eighth by 09 and closed by 08.
                const Bytes& guid = std::get<Bytes>(v);
                if (guid.size() != kGuidSize) return base::Status::InvalidArgument("a GUID has 16 bytes");
                if (!ascending) return base::Status::Unsupported("descending index over a GUID column");
                body.assign(guid.begin(), guid.begin() + kGuidSize / 2);
                body.push_back(kGuidMiddle);
                body.insert(body.end(), guid.begin() + kGuidSize / 2, guid.end());
                body.push_back(kGuidEnd);
                break;
            }
            default: return base::Status::Unsupported("index over a column type the engine cannot key");
        }
        if (!ascending) {
            for (auto& b : body) b = static_cast<std::uint8_t>(~b);
            // Jet closes a descending text with a plain 00 after the inverted one.
            if (c.type_code == layout::type::kText || c.type_code == layout::type::kMemo) body.push_back(kKeyEnd);
        }
        key.push_back(ascending ? ix::kKeyAscending : ix::kKeyDescending);
        AppendBytes(key, body);
    }
    return key;
}

}  // namespace jet
