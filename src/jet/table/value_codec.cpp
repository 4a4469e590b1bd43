/*
 * Turns the bytes of one row field into a Value and back, steered by the column's type code and
 * length. DecodeValue looks at the presence flag, then the size, then the bytes, and follows long
 * values through the caller's fetcher. EncodeInlineValue runs CheckValue first, and its later
 * dereferences of AsInteger, NumberOf and CurrencyAmount rely on that pass. Non-null Memo and OLE
 * values must go through LongValueData instead. No state is kept between calls.
 */
#include "jet/table/value_codec.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/format/text_codec.h"

namespace jet {
namespace {

namespace ty = layout::type;

base::Status WrongSize(const ColumnDef& c) {
    return base::Status::Corrupt("column " + base::utf8::FromUtf16(c.name) + " has a field of the wrong size");
}

// Copies with memcpy because a field may start at an address that is not aligned for T. The caller
// must have checked that sizeof(T) bytes are there.
template <typename T>
T Load(ByteView bytes) {
    T v;
    std::memcpy(&v, bytes.data(), sizeof v);
    return v;
}

// Zero means that the type sets no size of its own, and DecodeValue then skips its size check.
std::size_t FixedSize(std::uint8_t type) {
    switch (type) {
        case ty::kByte: return 1;
        case ty::kInteger: return 2;
        case ty::kLong: case ty::kSingle: case ty::kComplex: return 4;
        case ty::kCurrency: case ty::kDouble: case ty::kDateTime: return 8;
        case ty::kGuid: return 16;
        default: return 0;
    }
}

// True counts as -1, so a Long column stores it as 0xFFFFFFFF, while a Byte column refuses it as
// below 0. A double is not converted, even a whole one.
std::optional<std::int64_t> AsInteger(const Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
    return std::nullopt;
}

// Currency is stored as a count of ten-thousandths: 2.5 becomes 25000.
constexpr std::int64_t kCurrencyScale = 10000;

}  // namespace

// A bool or a Currency gives none, so CheckValue refuses both for the floating-point and date
// columns.
std::optional<double> NumberOf(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<std::int64_t> CurrencyAmount(const Value& v) {
    if (auto* c = std::get_if<Currency>(&v)) return c->ten_thousandths;
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        // Dividing the limits keeps the test itself from overflowing: 922337203685477 passes, and
        // one more would exceed int64 once multiplied.
        if (*i > INT64_MAX / kCurrencyScale || *i < INT64_MIN / kCurrencyScale) return std::nullopt;
        return *i * kCurrencyScale;
    }
    if (auto* d = std::get_if<double>(&v)) {
        // 2^63 is a double exactly; anything at or beyond it does not convert.
        const double scaled = std::round(*d * static_cast<double>(kCurrencyScale));
        // The lower bound is inclusive because -2^63 is itself an int64. Converting a double
        // outside the range would be undefined, so 1e15, which scales to 1e19, stops here.
        if (!std::isfinite(scaled) || scaled >= 0x1p63 || scaled < -0x1p63) return std::nullopt;
        return static_cast<std::int64_t>(scaled);
    }
    return std::nullopt;
}

namespace {

// Access fills a fixed-length text with spaces to the declared length and keeps it
// uncompressed: the field always has the column's size.
Bytes EncodeFixedText(const ColumnDef& c, std::u16string_view text) {
    // The length counts bytes: with length 6, "N" takes two and two spaces fill the rest. Nothing
    // is cut here, so the text must already have passed CheckValue. An odd length stays one byte
    // short and fails the length test in EncodeInlineValue.
    Bytes out;
    out.reserve(c.length);
    for (char16_t unit : text) AppendU16(out, unit);
    while (out.size() + 2 <= c.length) AppendU16(out, u' ');
    return out;
}

base::Status Invalid(const ColumnDef& c, const char* why) {
    return base::Status::InvalidArgument("column " + base::utf8::FromUtf16(c.name) + ": " + why);
}

}  // namespace

bool IsLongValue(const ColumnDef& column) { return column.type_code == ty::kMemo || column.type_code == ty::kOle; }

base::Result<Value> DecodeValue(const ColumnDef& c, const RowField& field, const LongValueRowFetcher& fetch) {
    // A Boolean has no bytes; the presence flag is its value. It is therefore tested before the
    // null case and never decodes to null.
    if (c.type_code == ty::kBoolean) return Value(field.present);
    if (!field.present) return Value();
    const ByteView b = field.bytes;
    const std::size_t fixed = FixedSize(c.type_code);
    // Just a short field is refused; a longer one is read from its front.
    if (fixed != 0 && b.size() < fixed) return WrongSize(c);
    switch (c.type_code) {
        case ty::kByte: return Value(std::int64_t{b.u8(0)});
        // The cast to a signed 16-bit type restores the sign: 0xFFFF reads as -1, not 65535.
        case ty::kInteger: return Value(std::int64_t{static_cast<std::int16_t>(b.u16(0))});
        case ty::kLong: case ty::kComplex: return Value(std::int64_t{static_cast<std::int32_t>(b.u32(0))});
        case ty::kCurrency: return Value(Currency{static_cast<std::int64_t>(b.u64(0))});
        case ty::kSingle: return Value(static_cast<double>(Load<float>(b)));
        case ty::kDouble: case ty::kDateTime: return Value(Load<double>(b));
        case ty::kText: return Value(DecodeText(b));
        case ty::kMemo: {
            // Declared outside the call so that a view into it stays valid until DecodeText has
            // run.
            Bytes chain;
            BASE_ASSIGN_OR_RETURN(const ByteView data, LongValueBytes(b, fetch, chain));
            return Value(DecodeText(data));
        }
        case ty::kOle: {
            BASE_ASSIGN_OR_RETURN(auto data, ReadLongValue(b, fetch));
            return Value(std::move(data));
        }
        // Binary, GUID and unknown types come back as raw bytes, so reading accepts types that
        // CheckValue refuses for writing.
        default: return Value(b.copy());
    }
}

base::Status CheckValue(const ColumnDef& c, const Value& v) {
    if (IsNull(v)) return base::Status::Ok();
    switch (c.type_code) {
        case ty::kBoolean:
            if (!AsInteger(v)) return Invalid(c, "not a truth value");
            return base::Status::Ok();
        case ty::kByte: case ty::kInteger: case ty::kLong: {
            auto i = AsInteger(v);
            if (!i) return Invalid(c, "not an integer");
            // Byte is unsigned, the other two are signed: 200 fits a Byte, -1 does not.
            const std::int64_t lo = c.type_code == ty::kByte ? 0 : c.type_code == ty::kInteger ? -32768 : INT32_MIN;
            const std::int64_t hi = c.type_code == ty::kByte ? 255 : c.type_code == ty::kInteger ? 32767 : INT32_MAX;
            if (*i < lo || *i > hi) return Invalid(c, "integer out of range");
            return base::Status::Ok();
        }
        case ty::kCurrency:
            if (!CurrencyAmount(v)) return Invalid(c, "not a currency amount in range");
            return base::Status::Ok();
        case ty::kSingle: case ty::kDouble: case ty::kDateTime:
            if (!NumberOf(v) || !std::isfinite(*NumberOf(v))) return Invalid(c, "not a number");
            // Tested before EncodeInlineValue narrows the value: 1e39 is a finite double but lies
            // beyond the largest float.
            if (c.type_code == ty::kSingle && std::fabs(*NumberOf(v)) > std::numeric_limits<float>::max()) {
                return Invalid(c, "number out of range");
            }
            return base::Status::Ok();
        case ty::kText: {
            auto* t = std::get_if<std::u16string>(&v);
            if (t == nullptr) return Invalid(c, "not a text");
            // The length is in bytes, so 6 admits three UTF-16 units. Compression does not raise
            // this limit.
            if (t->size() > c.length / 2u) return Invalid(c, "text longer than the column");
            return base::Status::Ok();
        }
        case ty::kMemo: {
            auto* t = std::get_if<std::u16string>(&v);
            if (t == nullptr) return Invalid(c, "not a text");
            if (t->size() * 2 > layout::long_value::kMaxLength) return Invalid(c, "memo too long");
            return base::Status::Ok();
        }
        case ty::kBinary: case ty::kOle: case ty::kGuid: {
            auto* bytes = std::get_if<Bytes>(&v);
            if (bytes == nullptr) return Invalid(c, "not binary data");
            if (c.type_code == ty::kBinary && bytes->size() > c.length) return Invalid(c, "binary value longer than the column");
            if (c.type_code == ty::kGuid && bytes->size() != 16) return Invalid(c, "a GUID has 16 bytes");
            if (c.type_code == ty::kOle && bytes->size() > layout::long_value::kMaxLength) return Invalid(c, "value too long");
            return base::Status::Ok();
        }
        default: return base::Status::Unsupported("column " + base::utf8::FromUtf16(c.name) + " has a type the engine cannot write");
    }
}

base::Result<FieldBytes> EncodeInlineValue(const ColumnDef& c, const Value& v) {
    BASE_RETURN_IF_ERROR(CheckValue(c, v));
    // The flag carries the value and the bytes stay empty, matching DecodeValue. Null is stored as
    // false.
    if (c.type_code == ty::kBoolean) return FieldBytes{!IsNull(v) && AsInteger(v).value_or(0) != 0, {}};
    if (IsNull(v)) return FieldBytes{};
    Bytes out;
    switch (c.type_code) {
        case ty::kByte: out.push_back(static_cast<std::uint8_t>(*AsInteger(v))); break;
        case ty::kInteger: AppendU16(out, static_cast<std::uint16_t>(*AsInteger(v))); break;
        case ty::kLong: AppendU32(out, static_cast<std::uint32_t>(*AsInteger(v))); break;
        case ty::kCurrency: {
            const std::int64_t scaled = *CurrencyAmount(v);
            // The low half goes first, as DecodeValue reads the eight bytes back as one number:
            // 25000 is written as 25000, then 0.
            AppendU32(out, static_cast<std::uint32_t>(scaled));
            AppendU32(out, static_cast<std::uint32_t>(static_cast<std::uint64_t>(scaled) >> 32));
            break;
        }
        case ty::kSingle: {
            const float f = static_cast<float>(*NumberOf(v));
            out.resize(4);
            std::memcpy(out.data(), &f, 4);
            break;
        }
        case ty::kDouble: case ty::kDateTime: {
            const double d = *NumberOf(v);
            out.resize(8);
            std::memcpy(out.data(), &d, 8);
            break;
        }
        case ty::kText:
            out = c.fixed() ? EncodeFixedText(c, std::get<std::u16string>(v))
                            : EncodeText(std::get<std::u16string>(v), c.compressible());
            break;
        case ty::kBinary: case ty::kGuid: out = std::get<Bytes>(v); break;
        // Reached by a non-null Memo or OLE value, which passes CheckValue but has no inline form.
        default: BASE_CHECK(false);
    }
    // A damaged definition may give a fixed column a length its type does not have.
    if (c.fixed() && out.size() != c.length) {
        return base::Status::Corrupt("column " + base::utf8::FromUtf16(c.name) + " has a length that does not fit its type");
    }
    return FieldBytes{true, std::move(out)};
}

// The value must be non-null and have passed CheckValue; std::get throws when it holds another
// type.
Bytes LongValueData(const ColumnDef& c, const Value& v) {
    if (c.type_code == ty::kOle) return std::get<Bytes>(v);
    const auto& text = std::get<std::u16string>(v);
    // Long texts stay plain: other readers only expect compression on short memos.
    return EncodeText(text, c.compressible() && text.size() <= layout::long_value::kMaxCompressedMemoChars);
}

}  // namespace jet
