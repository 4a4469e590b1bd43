/*
 * Pins down how command-line text becomes a jet value and how values become text again, including
 * the date conversions from date_value.h. ParseValue is tested through its prefixes, first with
 * accepted forms and then with refused ones. Currency, GUID and date cases go round trip: the text
 * is parsed, the stored number or bytes are compared, and the result is formatted and compared
 * again. Comparisons are exact, doubles included, so a conversion that rounds differently fails
 * here.
 */
#include "value_text.h"

#include <gtest/gtest.h>

#include "date_value.h"

namespace jetdb {
namespace {

// The prefix alone picks the alternative that the parameter holds; std::get throws if ParseValue
// chose another one.
TEST(ParseValue, EachKindFromItsPrefix) {
    EXPECT_EQ(ParseValue("int:-42").value(), jet::Parameter{std::int64_t{-42}});
    EXPECT_EQ(ParseValue("double:0.1").value(), jet::Parameter{0.1});
    EXPECT_EQ(std::get<jet::Currency>(ParseValue("currency:12.3456").value()).ten_thousandths, 123456);
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and six hours add 0.25.
    EXPECT_EQ(std::get<jet::DateValue>(ParseValue("date:1900-01-01T06:00:00").value()).days, 2.25);
    EXPECT_EQ(std::get<jet::GuidValue>(ParseValue("guid:{00112233-4455-6677-8899-AABBCCDDEEFF}").value()).bytes[0], 0x33);
    EXPECT_EQ(ParseValue("null:").value(), jet::Parameter{});
    // Just the first prefix is taken off, so text: can carry a string that itself looks like a
    // prefixed value.
    EXPECT_EQ(ParseValue("text:int:1").value(), jet::Parameter{std::u16string(u"int:1")});
    EXPECT_EQ(ParseValue("plain").value(), jet::Parameter{std::u16string(u"plain")});
}

// The cases sit just past the limits: a fifth decimal, one ten-thousandth outside the int64 range
// at either end, 29 February in a common year, hour 24, second 60, and a year below 100.
TEST(ParseValue, RefusesWhatIsNotAValueOfItsKind) {
    for (const char* arg : {"int:", "int:1.5", "double:", "double:1e999", "double:nan", "double:1,5", "currency:",
                            "currency:1.", "currency:.5", "currency:+1", "currency:1.23456", "currency:1e3",
                            "currency:922337203685477.5808", "currency:-922337203685477.5809",
                            "currency:99999999999999999999", "date:2024-02-30T00:00:00", "date:2023-02-29T00:00:00",
                            "date:2024-13-01T00:00:00", "date:2024-01-01T24:00:00", "date:2024-01-01T23:60:00",
                            "date:2024-01-01T23:59:60", "date:2024-01-01 12:00:00", "date:0099-12-31T00:00:00",
                            "date:2024-1-01T00:00:00", "guid:00112233-4455-6677-8899-AABBCCDDEEFF",
                            "guid:{00112233-4455-6677-8899-AABBCCDDEEF}", "guid:{0011223G-4455-6677-8899-AABBCCDDEEFF}",
                            "guid:{00112233-4455-6677-8899AABBCCDDEEFF0}"}) {
        const auto value = ParseValue(arg);
        ASSERT_FALSE(value.ok()) << arg;
        EXPECT_EQ(value.status().code(), base::StatusCode::InvalidArgument) << arg;
        // The message has to quote what follows the first colon, so the user sees which value was
        // refused. For "int:" nothing follows, and the search succeeds trivially.
        EXPECT_NE(value.status().message().find(std::string_view(arg).substr(std::string_view(arg).find(':') + 1)),
                  std::string::npos)
            << value.status().message();
    }
}

// Amounts are counted in ten-thousandths as an int64, so "7" becomes 70000. The negative limit is
// one larger in magnitude than the positive one, which catches a parser that builds the positive
// number first and negates it. 9007199254740993 is 2^53 + 1, which a detour through double would
// change.
TEST(Currency, ParsedExactlyAndShownWithFourDecimals) {
    const struct {
        const char* text;
        std::int64_t ten_thousandths;
        const char* shown;
    } cases[] = {
        {"12.3456", 123456, "12.3456"},
        {"-12.3456", -123456, "-12.3456"},
        {"7", 70000, "7.0000"},
        {"0.5", 5000, "0.5000"},
        {"-0.0001", -1, "-0.0001"},
        {"-0", 0, "0.0000"},
        // Beyond what a double holds exactly.
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
        {"-922337203685477.5808", INT64_MIN, "-922337203685477.5808"},
        {"900719925474.0993", 9007199254740993, "900719925474.0993"},
    };
    for (const auto& c : cases) {
        const auto amount = ParseCurrency(c.text);
        ASSERT_TRUE(amount.ok()) << c.text << ": " << amount.status().message();
        EXPECT_EQ(amount->ten_thousandths, c.ten_thousandths) << c.text;
        EXPECT_EQ(FormatCurrency(amount.value()), c.shown) << c.text;
    }
}

// The first three groups are numbers stored low byte first, so 00112233 becomes 33 22 11 00; the
// last two groups keep their written order. Lower-case input comes back in upper case.
TEST(Guid, FirstThreeGroupsStoredLittleEndian) {
    const auto guid = ParseGuid("{00112233-4455-6677-8899-aabbccddeeff}");
    ASSERT_TRUE(guid.ok());
    const jet::Bytes stored(guid->bytes.begin(), guid->bytes.end());
    EXPECT_EQ(stored, (jet::Bytes{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                                  0xEE, 0xFF}));
    EXPECT_EQ(FormatGuid(stored), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

// Before day 0 the whole part counts backwards while the fraction still adds time: -1.25 is day -1
// at 06:00, not six hours before it. Day 61 for 1900-03-01 holds only if 1900 has no 29 February.
TEST(ParseJetDate, DayNumbersFormatReadsBack) {
    const struct {
        const char* text;
        double days;
    } cases[] = {
        {"1899-12-30T00:00:00", 0.0},
        {"1899-12-31T12:00:00", 1.5},
        {"1899-12-29T06:00:00", -1.25},  // before the epoch the time still counts forwards
        {"1900-03-01T00:00:00", 61.0},
        {"2024-02-29T23:59:59", 45351.0 + 86399.0 / 86400.0},
        {"0100-01-01T00:00:00", -657434.0},
        {"9999-12-31T00:00:00", 2958465.0},
    };
    for (const auto& c : cases) {
        const auto days = ParseJetDate(c.text);
        ASSERT_TRUE(days.ok()) << c.text << ": " << days.status().message();
        EXPECT_EQ(days.value(), c.days) << c.text;
        std::string shown = c.text;
        // Index 10 is the separator after the ten characters of the date; input takes 'T' there,
        // while the formatted text has a space.
        shown[10] = ' ';
        EXPECT_EQ(FormatJetDate(days.value()), shown);
    }
}

// Covers both notations: 1.5e-7 is written out in full, while 1e21 and 1e-300 keep an exponent.
// The widened float needs 17 significant digits to read back as the same double.
TEST(FormatNumber, ShortestTextThatReadsBack) {
    EXPECT_EQ(FormatNumber(0.1), "0.1");
    EXPECT_EQ(FormatNumber(7000.5), "7000.5");
    EXPECT_EQ(FormatNumber(-3.0), "-3");
    EXPECT_EQ(FormatNumber(-1.25e10), "-12500000000");
    EXPECT_EQ(FormatNumber(1.5e-7), "0.00000015");
    EXPECT_EQ(FormatNumber(1e21), "1e+21");
    EXPECT_EQ(FormatNumber(1e-300), "1e-300");
    EXPECT_EQ(FormatNumber(static_cast<double>(0.1f)), "0.10000000149011612");
}

}  // namespace
}  // namespace jetdb
