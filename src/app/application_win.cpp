#include "app/application.h"

#include <windows.h>
#include <commctrl.h>

#include <cfloat>

namespace app {
namespace {
constexpr char kInstanceEventName[] = "jzyqfhdslinbc";
}

int Application::run(const MainWindowFactory& create_main_window) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    ::InitCommonControlsEx(&controls);
    _fpreset();

    static HotkeyRegistry registry;
    std::unique_ptr<win32::Window> main_window = create_main_window(registry);
    if (!main_window || !main_window->hwnd()) return 0;

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) main_window->handleQueuedMessage(message);
    return 0;
}

void Application::exit(int exit_code) { ::ExitProcess(static_cast<UINT>(exit_code)); }

bool Application::ensureSingleInstance() {
    if (HANDLE existing = ::OpenEventA(EVENT_ALL_ACCESS, FALSE, kInstanceEventName)) {
        ::CloseHandle(existing);
        return false;
    }
    // Kept open, never closed: its existence marks this instance until the process ends.
    // A failed creation leaves the instance running unprotected.
    ::CreateEventA(nullptr, TRUE, TRUE, kInstanceEventName);
    return true;
}

}  // namespace app
