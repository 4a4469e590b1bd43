#include "win32/control_events.h"

namespace win32 {

void ControlEvents::onMenu(int command, const Handler& handler) {
    constexpr int kFromMenu = 0;
    constexpr int kFromAccelerator = 1;
    onCommand(command, kFromMenu, handler);
    onCommand(command, kFromAccelerator, handler);
}

// A handler may close the window and with it this table: the route is copied first.
bool ControlEvents::command(int id, int code) const {
    const auto route = commands_.find({id, code});
    if (route == commands_.end()) return false;
    const Handler handler = route->second;
    handler();
    return true;
}

bool ControlEvents::notify(const NMHDR& header) const {
    const auto route = notifications_.find({static_cast<int>(header.idFrom), header.code});
    if (route == notifications_.end()) return false;
    const NotifyHandler handler = route->second;
    handler(header);
    return true;
}

}  // namespace win32
