/*
 * Checks the clock's text for fixed moments and counts what each tick asks of its host. The real
 * time is never read, so the results don't depend on the day of the run.
 */
#include "ui/main/status_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

// The cases meet all seven weekdays and the shortened times: 12:00:00 ends at the hour, while
// 0:00:01 keeps its zero hour and minute.
TEST(ClockText, DateTimeAndTheWeekdayOfTheDate) {
    const struct {
        base::LocalDateTime moment;
        std::string text;
    } cases[] = {
        {{2010, 12, 30, 9, 5, 0}, "2010年12月30日9时5分 周四"},
        {{2010, 12, 30, 0, 0, 0}, "2010年12月30日 周四"},  // midnight: no time at all
        {{2010, 12, 26, 23, 59, 59}, "2010年12月26日23时59分59秒 周日"},
        {{2010, 12, 27, 12, 0, 0}, "2010年12月27日12时 周一"},
        {{2010, 12, 28, 0, 0, 1}, "2010年12月28日0时0分1秒 周二"},
        {{2010, 12, 29, 8, 0, 0}, "2010年12月29日8时 周三"},
        {{2010, 12, 31, 0, 30, 0}, "2010年12月31日0时30分 周五"},
        {{2011, 1, 1, 0, 0, 0}, "2011年1月1日 周六"},
        {{2012, 2, 29, 0, 0, 0}, "2012年2月29日 周三"},  // a leap day
    };
    for (const auto& c : cases) EXPECT_EQ(ClockText(c.moment), c.text);
}

// A second read within a tick would raise reads above 2. The time stands still, so equal texts
// must still be shown twice.
TEST(StatusClock, EachTickTrimsAndShowsTheTimeReadOnce) {
    struct Host final : ClockHost {
        base::LocalDateTime localNow() override {
            ++reads;
            return {2010, 12, 30, 9, 5, 0};
        }
        void trimWorkingSet() override { ++trims; }
        void showClockText(std::string_view text) override { shown.emplace_back(text); }
        int reads = 0, trims = 0;
        std::vector<std::string> shown;
    } host;
    StatusClock clock(host);
    clock.tick();
    clock.tick();
    EXPECT_EQ(host.trims, 2);
    EXPECT_EQ(host.reads, 2);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"2010年12月30日9时5分 周四", "2010年12月30日9时5分 周四"}));
}

}  // namespace
}  // namespace ui
