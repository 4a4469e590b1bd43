/*
 * Starts the startup timing, then runs the application with a factory for the main window.
 */
#include <windows.h>

#include "app/application.h"
#include "app/startup_times.h"
#include "ui/main/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    app::StartupTimes::begin();
    app::StartupTimes::mark("entry");
    return app::Application::run([](app::HotkeyRegistry& hotkeys) {
        auto window = std::make_unique<ui::MainWindow>(hotkeys, app::AppPaths::FromSystem());
        // A failed open yields a null window.
        if (!window->open()) window.reset();
        return window;
    });
}
