#include <windows.h>

#include "app/application.h"
#include "ui/main/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return app::Application::run([](app::HotkeyRegistry& hotkeys) {
        auto window = std::make_unique<ui::MainWindow>(hotkeys, app::AppPaths::FromSystem());
        if (!window->open()) window.reset();
        return window;
    });
}
