#include "date_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace jetdb {
namespace {

TEST(FormatJetDate, DatesOfAccesssRangeAndAnyOtherNumber) {
    const struct {
        double days;
        const char* shown;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {1.5, "1899-12-31 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},  // the time counts forwards from the whole day
        {45000.99999999, "2023-03-16 00:00:00"},  // rounds to the next day
        {-657434.0, "0100-01-01 00:00:00"},
        {2958465.0, "9999-12-31 00:00:00"},
        {2958466.0, "2958466"},
        {-1e300, "-1.0000000000000001e+300"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatJetDate(c.days), c.shown) << c.days;
}

}  // namespace
}  // namespace jetdb
