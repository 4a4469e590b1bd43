#include "app/hotkey_registry_win.h"

namespace app {
namespace {

// One registry and one replaced procedure per process.
HotkeyRegistry* g_registry = nullptr;
WNDPROC g_previous_procedure = nullptr;

}  // namespace

WindowHotkeySystem::WindowHotkeySystem(HWND window, HotkeyRegistry& registry) : window_(window) {
    g_registry = &registry;
}

bool WindowHotkeySystem::registerHotKey(int id, std::uint32_t modifiers, std::uint32_t key) {
    return ::RegisterHotKey(window_, id, modifiers, key) != 0;
}

// The wide forms keep the window Unicode (and GWLP_WNDPROC is what 64-bit Windows has).
void WindowHotkeySystem::installProcedure() {
    g_previous_procedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowHotkeySystem::WindowProcedure)));
}

LRESULT CALLBACK WindowHotkeySystem::WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_HOTKEY && g_registry && g_registry->dispatch(static_cast<std::intptr_t>(wparam))) return 0;
    return ::CallWindowProcW(g_previous_procedure, hwnd, message, wparam, lparam);
}

}  // namespace app
