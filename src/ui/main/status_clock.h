// StatusClock: the clock in the last part of the main window's status bar. Each tick
// asks the system to trim the process's working set, reads the local time once and
// shows it as DateTimeText followed by the weekday (" 周四"). The system and the status
// bar are reached through ClockHost, so the text is tested with a fixed time.
#pragma once

#include <string>
#include <string_view>

#include "base/date_time_text.h"

namespace ui {

class ClockHost {
public:
    virtual ~ClockHost() = default;
    virtual base::LocalDateTime localNow() = 0;
    // The result is of no interest: the trim is only a request.
    virtual void trimWorkingSet() = 0;
    virtual void showClockText(std::string_view text) = 0;
};

// "2010年12月30日9时5分 周四"; at midnight the date and the weekday only. The weekday
// is that of the date (proleptic Gregorian calendar). Code page 936 bytes.
std::string ClockText(const base::LocalDateTime& moment);

class StatusClock {
public:
    explicit StatusClock(ClockHost& host) : host_(host) {}

    void tick();

private:
    ClockHost& host_;
};

}  // namespace ui
