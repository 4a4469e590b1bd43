/*
 * Decodes a property blob into a list of owners with their properties, and reads single properties
 * as a truth value or as text. ParsePropertyBlob checks the signature and then walks
 * length-prefixed blocks: a name pool block replaces the current list of names, and a block of
 * another type is parsed by ParseOwner against the names read so far. A pool therefore has to come
 * before the owners that use it. The first block that does not fit ends the parse with Corrupt,
 * and the owners read until then are dropped.
 */
#include "jet/table/property_blob.h"

#include <algorithm>

#include "jet/format/layout.h"

namespace jet {
namespace {

namespace ty = layout::type;

constexpr std::uint8_t kSignature[] = {'M', 'R', '2', 0};
constexpr std::size_t kBlockHeader = 6;  // u32 length, u16 type
constexpr std::uint16_t kNamePool = 0x0080;
constexpr std::size_t kEntryHeader = 8;  // u16 length, u8 flags, u8 type, u16 name, u16 value length
constexpr std::uint8_t kDdlFlag = 0x01;

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// The caller must have checked that offset and length lie inside bytes. An odd last byte is left
// out, as length / 2 rounds down.
std::u16string Utf16At(ByteView bytes, std::size_t offset, std::size_t length) {
    std::u16string text(length / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes.u16(offset + 2 * i));
    return text;
}

// A u16 length, then that many bytes of UTF-16.
base::Result<std::u16string> NameAt(ByteView body, std::size_t& at) {
    // The position moves only on success: a name of 6 bytes at 0 gives three units and leaves it
    // at 8.
    if (!body.fits(at, 2)) return base::Status::Corrupt("property name cut short");
    const std::size_t length = body.u16(at);
    if (length % 2 != 0 || !body.fits(at + 2, length)) return base::Status::Corrupt("property name cut short");
    std::u16string name = Utf16At(body, at + 2, length);
    at += 2 + length;
    return name;
}

// Order and duplicates are kept, because entries refer to a name by its position in this list. An
// empty body gives an empty pool.
base::Result<std::vector<std::u16string>> ParseNamePool(ByteView body) {
    std::vector<std::u16string> names;
    std::size_t at = 0;
    while (at < body.size()) {
        BASE_ASSIGN_OR_RETURN(std::u16string name, NameAt(body, at));
        names.push_back(std::move(name));
    }
    return names;
}

base::Result<PropertyOwner> ParseOwner(ByteView body, const std::vector<std::u16string>& names) {
    // The owner record: u32 its own length, then the owner's name.
    if (!body.fits(0, 4)) return base::Status::Corrupt("property block without its owner");
    const std::size_t record = body.u32(0);
    // The record length counts its own 4 bytes and the 2 bytes of the name length, so 6 is the
    // smallest record, one with an empty name.
    if (record < 6 || !body.fits(0, record)) return base::Status::Corrupt("property owner record cut short");
    std::size_t name_at = 4;
    PropertyOwner owner;
    // The view ends with the record, so a wrong name length cannot reach into the entries. Bytes
    // left in the record after the name are skipped.
    BASE_ASSIGN_OR_RETURN(owner.name, NameAt(body.sub(0, record), name_at));
    std::size_t at = record;
    while (at < body.size()) {
        if (!body.fits(at, kEntryHeader)) return base::Status::Corrupt("property entry cut short");
        const std::size_t length = body.u16(at);
        const std::size_t value_length = body.u16(at + 6);
        // The entry length includes its header, and a minimum of 8 keeps the loop moving. The
        // value must end within the entry: length 9 holds a value of 1 byte, while a value length
        // of 2 is refused. Spare bytes after the value are skipped.
        if (length < kEntryHeader || !body.fits(at, length) || kEntryHeader + value_length > length) {
            return base::Status::Corrupt("property entry cut short");
        }
        const std::size_t name_index = body.u16(at + 4);
        if (name_index >= names.size()) return base::Status::Corrupt("property names no entry of the name pool");
        StoredProperty property;
        property.name = names[name_index];
        property.ddl = (body.u8(at + 2) & kDdlFlag) != 0;
        property.type = body.u8(at + 3);
        property.value = body.sub(at + kEntryHeader, value_length).copy();
        owner.properties.push_back(std::move(property));
        at += length;
    }
    return owner;
}

}  // namespace

const StoredProperty* PropertyOwner::find(std::u16string_view property) const {
    for (const StoredProperty& p : properties) {
        if (SameName(p.name, property)) return &p;
    }
    return nullptr;
}

base::Result<std::vector<PropertyOwner>> ParsePropertyBlob(ByteView blob) {
    if (!blob.fits(0, sizeof kSignature) || !std::equal(kSignature, kSignature + sizeof kSignature, blob.data())) {
        return base::Status::Corrupt("property blob without its signature");
    }
    std::vector<std::u16string> names;
    std::vector<PropertyOwner> owners;
    std::size_t at = sizeof kSignature;
    while (at < blob.size()) {
        if (!blob.fits(at, kBlockHeader)) return base::Status::Corrupt("property block cut short");
        const std::size_t length = blob.u32(at);
        // The length counts the 6 header bytes too. A smaller one would make the subtraction below
        // wrap, and a zero would keep the loop in place.
        if (length < kBlockHeader || !blob.fits(at, length)) return base::Status::Corrupt("property block cut short");
        const ByteView body = blob.sub(at + kBlockHeader, length - kBlockHeader);
        if (blob.u16(at + 4) == kNamePool) {
            BASE_ASSIGN_OR_RETURN(names, ParseNamePool(body));
        } else {
            BASE_ASSIGN_OR_RETURN(PropertyOwner owner, ParseOwner(body, names));
            owners.push_back(std::move(owner));
        }
        at += length;
    }
    return owners;
}

std::optional<bool> PropertyBool(const StoredProperty& property) {
    if (property.type != ty::kBoolean || property.value.empty()) return std::nullopt;
    return property.value[0] != 0;
}

std::optional<std::u16string> PropertyText(const StoredProperty& property) {
    if (property.type != ty::kText && property.type != ty::kMemo) return std::nullopt;
    // Clearing the lowest bit rounds the size down to whole units: 7 bytes are read as 6, giving
    // three characters.
    return Utf16At(property.value, 0, property.value.size() & ~std::size_t{1});
}

}  // namespace jet
