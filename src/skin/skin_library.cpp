// The skin library SkinH_EL.dll. Its one export, SkinH_Attach, reads skinh.she from the
// library's own folder (falling back to the built-in scheme) and skins the calling
// thread's windows, present and future.
#include <windows.h>

#include "skin/skin_file_win.h"
#include "skin/skin_palette_win.h"
#include "skin/window_skinner_win.h"

namespace {

// Hooks and subclassed windows call into this library, so it must not be unloaded
// while they exist: once attached, it stays for the life of the process.
HMODULE PinSelf() {
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&PinSelf), &self);
    return self;
}

}  // namespace

extern "C" __declspec(dllexport) int __stdcall SkinH_Attach() {
    static const HMODULE self = PinSelf();
    static const skin::SkinPalette palette(skin::LoadSchemeBeside(self));
    return skin::SkinCurrentThread(palette) ? 1 : 0;
}
