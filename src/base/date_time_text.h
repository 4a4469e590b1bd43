// DateTimeText: a local moment written the way the backup time and the status clock
// show it, "2010年12月30日9时5分": the date always, then the time cut after its last
// non-zero field; nothing of the time at exactly midnight.
#pragma once

#include <string>

namespace base {

struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Code page 936 bytes.
std::string DateTimeText(const LocalDateTime& moment);

}  // namespace base
