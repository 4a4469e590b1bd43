#include "jet/table/value_codec.h"

#include <gtest/gtest.h>

#include "jet/format/layout.h"

namespace jet {
namespace {

namespace ty = layout::type;
namespace t = layout::tdef;

ColumnDef Column(std::uint8_t type, std::uint8_t flags, std::uint16_t length, std::uint8_t ext_flags = 0) {
    ColumnDef c;
    c.name = u"c";
    c.type_code = type;
    c.flags = flags;
    c.ext_flags = ext_flags;
    c.length = length;
    return c;
}

// Access pads a fixed-length text with spaces to the declared length and never
// compresses it; reading gives the padded text back, as other readers do.
TEST(ValueCodec, FixedLengthTextIsPaddedWithSpaces) {
    const struct {
        std::u16string text;
        Bytes stored;
    } cases[] = {
        {u"N", {'N', 0, ' ', 0, ' ', 0}},
        {u"", {' ', 0, ' ', 0, ' ', 0}},
        {u"中ab", {0x2D, 0x4E, 'a', 0, 'b', 0}},
    };
    for (const bool compressible : {false, true}) {
        const ColumnDef c = Column(ty::kText, t::kFlagFixed | t::kFlagUpdatable, 6,
                                   compressible ? t::kExtFlagCompressedUnicode : 0);
        for (const auto& k : cases) {
            const auto field = EncodeInlineValue(c, Value(k.text));
            ASSERT_TRUE(field.ok()) << field.status().message();
            EXPECT_EQ(field->bytes, k.stored);
            const auto back = DecodeValue(c, RowField{true, ByteView(field->bytes)}, nullptr);
            ASSERT_TRUE(back.ok());
            EXPECT_EQ(std::get<std::u16string>(back.value()), std::u16string(k.text).append(3 - k.text.size(), u' '));
        }
        const auto too_long = EncodeInlineValue(c, Value(std::u16string(u"abcd")));
        EXPECT_EQ(too_long.status().code(), base::StatusCode::InvalidArgument);
    }
}

// Currency goes to and from its stored integer without a double on the way, so
// amounts beyond a double's 53 bits stay exact; what does not fit is refused.
TEST(ValueCodec, CurrencyIsExact) {
    const ColumnDef c = Column(ty::kCurrency, t::kFlagFixed | t::kFlagUpdatable, 8);
    for (const std::int64_t amount : {std::int64_t{9007199254740993}, INT64_MAX, INT64_MIN, std::int64_t{-1}}) {
        const auto field = EncodeInlineValue(c, Value(Currency{amount}));
        ASSERT_TRUE(field.ok());
        const auto back = DecodeValue(c, RowField{true, ByteView(field->bytes)}, nullptr);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(std::get<Currency>(back.value()).ten_thousandths, amount);
    }
    EXPECT_EQ(std::get<Currency>(DecodeValue(c, RowField{true, ByteView(EncodeInlineValue(c, Value(2.5)).value().bytes)},
                                             nullptr)
                                     .value())
                  .ten_thousandths,
              25000);
    for (const Value& out_of_range : {Value(1e15), Value(std::int64_t{1'000'000'000'000'000})}) {
        EXPECT_EQ(EncodeInlineValue(c, out_of_range).status().code(), base::StatusCode::InvalidArgument);
    }
}

}  // namespace
}  // namespace jet
