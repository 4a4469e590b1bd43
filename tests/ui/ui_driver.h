// The end-to-end driver: prepares a fresh run directory, starts tessaro.exe in it, finds
// its windows and message boxes, answers them, sends keys and reads the clipboard. Every
// wait polls a condition until a deadline; nothing sleeps for a fixed time.
//   driver_windows.h          waits, messages, texts and controls of another process
//   driver_program.h          the run directory, the started program, the registry
//   driver_boxes_and_lists.h  message boxes and list views
//   driver_input.h            keys, typed text and mouse clicks
#pragma once

#include "driver_boxes_and_lists.h"
#include "driver_input.h"
#include "driver_program.h"
#include "driver_windows.h"
