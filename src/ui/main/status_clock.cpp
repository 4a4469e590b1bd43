/*
 * Builds the status bar's clock line and shows it anew on each tick. The weekday is worked out
 * from the date, so the two can't disagree.
 */
#include "ui/main/status_clock.h"

#include <array>
#include <chrono>

namespace ui {
namespace {

// By weekday, Sunday first, each with its leading space.
constexpr std::array<std::string_view, 7> kWeekdaySuffixes{" 周日", " 周一", " 周二", " 周三",
                                                            " 周四", " 周五", " 周六"};

// c_encoding counts from 0 for Sunday, the order of kWeekdaySuffixes: 2010-12-30 gives 4, " 周四".
unsigned WeekdayOf(const base::LocalDateTime& moment) {
    using namespace std::chrono;
    const year_month_day date{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                              day{static_cast<unsigned>(moment.day)}};
    return weekday{sys_days{date}}.c_encoding();
}

}  // namespace

std::string ClockText(const base::LocalDateTime& moment) {
    return base::DateTimeText(moment) + std::string(kWeekdaySuffixes[WeekdayOf(moment)]);
}

void StatusClock::tick() {
    host_.trimWorkingSet();
    host_.showClockText(ClockText(host_.localNow()));
}

}  // namespace ui
