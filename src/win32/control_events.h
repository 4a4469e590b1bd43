// ControlEvents: a window's table from (control, notification) to handler, filled once
// when its controls are built and asked by its WM_COMMAND and WM_NOTIFY handling. A menu
// command comes with notification 0 from a menu and 1 from an accelerator; onMenu takes
// both. An event without a route is left alone.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <utility>

#include "win32/control_name.h"

namespace win32 {

class ControlEvents {
public:
    using Handler = std::function<void()>;
    using NotifyHandler = std::function<void(const NMHDR&)>;

    void onCommand(const ControlName& control, int code, Handler handler) {
        onCommand(control.id, code, std::move(handler));
    }
    void onCommand(int id, int code, Handler handler) { commands_[{id, code}] = std::move(handler); }
    void onMenu(int command, const Handler& handler);
    void onNotify(const ControlName& control, UINT code, NotifyHandler handler) {
        notifications_[{control.id, code}] = std::move(handler);
    }

    // False when the table has no route for the event.
    bool command(int id, int code) const;
    bool notify(const NMHDR& header) const;

private:
    std::map<std::pair<int, int>, Handler> commands_;
    std::map<std::pair<int, UINT>, NotifyHandler> notifications_;
};

}  // namespace win32
