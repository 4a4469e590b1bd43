#include "net/leading_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace net {
namespace {

TEST(LeadingNumber, ReadsTheLeadingDecimalNumberInSinglePrecision) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"2.3", 2.3f}, {"2.30", 2.3f}, {"2.10", 2.1f}, {"10", 10.0f}, {"  2.4beta", 2.4f}, {"2.3.1", 2.3f},
        {"-1.5", -1.5f}, {"+3", 3.0f}, {".5", 0.5f}, {"5.", 5.0f}, {"1e2", 100.0f}, {"1E-1x", 0.1f},
        {"1e", 1.0f}, {"2e+", 2.0f},
        // No number at the start: 0, also for the forms the C library would take.
        {"", 0.0f}, {"abc", 0.0f}, {".", 0.0f}, {"-", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}, {"v2.4", 0.0f},
        {"\xA3\xB2.4", 0.0f},  // a full-width digit is no digit here
        {"0x10", 0.0f},
        {"1e99", std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(LeadingNumber, ComparesVersionsAsNumbers) {
    EXPECT_EQ(LeadingNumber("2.30"), LeadingNumber("2.3"));
    EXPECT_LT(LeadingNumber("2.10"), LeadingNumber("2.3"));
    EXPECT_GT(LeadingNumber("2.4"), LeadingNumber("2.3"));
    EXPECT_GT(LeadingNumber("10"), LeadingNumber("2.3"));
    // Single precision: these differ as doubles but are one float.
    EXPECT_EQ(LeadingNumber("2.3000000001"), LeadingNumber("2.3"));
}

}  // namespace
}  // namespace net
