// A pause that keeps the thread's windows alive: messages are dispatched while it waits,
// so timers, clicks and hotkeys run in between. Given the window whose loop the pause
// interrupts, each message goes through that window's own handling (its accelerators and
// dialog keys), so a key works during the pause as it does outside it.
#pragma once

#include <chrono>

namespace win32 {

class Window;

// Returns at the first look at the clock after `duration` has passed; at once for zero.
void PauseProcessingMessages(std::chrono::milliseconds duration, Window* route = nullptr);

// Dispatches the messages already waiting and returns without waiting for more; false
// when a quit message came, which is left for the loop that owns it.
bool DispatchPendingMessages(Window* route = nullptr);

}  // namespace win32
