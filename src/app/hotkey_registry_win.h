// The Win32 side of HotkeyRegistry: registrations with RegisterHotKey on the main window,
// and the procedure that the registry puts in front of the window's own on the first
// success. WM_HOTKEY with an id of ours runs its callback; every other message,
// including a WM_HOTKEY that is not ours, goes on to the previous procedure.
#pragma once

#include <windows.h>

#include "app/hotkey_registry.h"

namespace app {

class WindowHotkeySystem final : public HotkeySystem {
public:
    // The registry must outlive the window; there is one per process.
    WindowHotkeySystem(HWND window, HotkeyRegistry& registry);

    bool registerHotKey(int id, std::uint32_t modifiers, std::uint32_t key) override;
    void installProcedure() override;

private:
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    HWND window_;
};

}  // namespace app
