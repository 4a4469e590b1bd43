/*
 * Writes the date first and then appends at most one form of the time behind it in the same
 * buffer.
 */
#include "base/date_time_text.h"

#include <cstdio>

namespace base {

std::string DateTimeText(const LocalDateTime& m) {
    char buffer[128];
    int length = std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", m.year, m.month, m.day);
    const std::size_t room = sizeof buffer - static_cast<std::size_t>(length);
    char* tail = buffer + length;
    // Tested from the smallest field up, so zeros before a non-zero field are kept: 0:00:09 gives
    // "0时0分9秒".
    if (m.second != 0)
        length += std::snprintf(tail, room, "%d时%d分%d秒", m.hour, m.minute, m.second);
    else if (m.minute != 0)
        length += std::snprintf(tail, room, "%d时%d分", m.hour, m.minute);
    else if (m.hour != 0)
        length += std::snprintf(tail, room, "%d时", m.hour);
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace base
