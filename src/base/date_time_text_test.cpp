/*
 * Checks DateTimeText against a table of moments covering each place where the time can be cut,
 * including midnight.
 */
#include "base/date_time_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// The rows with a zero hour before a non-zero minute or second show that only trailing zeros are
// dropped.
TEST(DateTimeText, CutsTheTimeAfterItsLastNonZeroField) {
    const struct {
        LocalDateTime moment;
        const char* expected;
    } cases[] = {
        {{2010, 12, 30, 9, 5, 0}, "2010年12月30日9时5分"},
        {{2010, 12, 30, 9, 5, 7}, "2010年12月30日9时5分7秒"},
        {{2010, 12, 30, 0, 0, 0}, "2010年12月30日"},
        {{2010, 1, 2, 14, 0, 0}, "2010年1月2日14时"},
        {{2010, 1, 2, 0, 30, 0}, "2010年1月2日0时30分"},
        {{2026, 3, 4, 0, 0, 9}, "2026年3月4日0时0分9秒"},
        {{2026, 12, 16, 23, 59, 59}, "2026年12月16日23时59分59秒"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeText(c.moment), c.expected);
}

}  // namespace
}  // namespace base
