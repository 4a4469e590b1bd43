// Application: the process entry and every way the process ends. run() sets the platform
// up, creates the process's hotkey registry and the main window (whose creation runs the
// start-up sequence), and runs the event loop until the main window is gone.
#pragma once

#include <functional>
#include <memory>

#include "app/hotkey_registry.h"
#include "win32/window.h"

namespace app {

class Application {
public:
    using MainWindowFactory = std::function<std::unique_ptr<win32::Window>(HotkeyRegistry&)>;

    // The exit code of a normal end (0).
    static int run(const MainWindowFactory& create_main_window);

    // Ends the process at once; nothing is asked or saved.
    [[noreturn]] static void exit(int exit_code);

    // True in the first instance; false when another instance of the program runs.
    // The first instance's marker stays for the life of the process.
    static bool ensureSingleInstance();
};

}  // namespace app
