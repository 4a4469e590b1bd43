// A pause that keeps the thread's windows alive: messages are dispatched while it waits,
// so timers, clicks and hotkeys run in between.
#pragma once

#include <chrono>

namespace win32 {

// Returns at the first look at the clock after `duration` has passed; at once for zero.
void PauseProcessingMessages(std::chrono::milliseconds duration);

}  // namespace win32
