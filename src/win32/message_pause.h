// A pause that keeps the thread's windows alive: messages are dispatched while it waits,
// so timers, clicks and hotkeys run in between.
#pragma once

#include <chrono>

namespace win32 {

// Returns at the first look at the clock after `duration` has passed; at once for zero.
void PauseProcessingMessages(std::chrono::milliseconds duration);

// Dispatches the messages already waiting and returns without waiting for more; false
// when a quit message came, which is left for the loop that owns it.
bool DispatchPendingMessages();

}  // namespace win32
