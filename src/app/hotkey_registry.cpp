/*
 * Numbers hotkeys by their place in a vector and finds the callback again from that number.
 */
#include "app/hotkey_registry.h"

namespace app {

bool HotkeyRegistry::registerHotkey(HotkeySystem& system, std::uint32_t modifiers, std::uint32_t key,
                                    Callback callback) {
    const int id = count() + 1;
    if (!system.registerHotKey(id, modifiers, key)) return false;
    entries_.push_back({modifiers, key, std::move(callback)});
    if (count() == 1) system.installProcedure();
    return true;
}

bool HotkeyRegistry::dispatch(std::intptr_t id) const {
    if (id < 1 || id > count()) return false;
    // Ids start at 1, so id 1 reads entries_[0]; an entry with an empty callback still counts as
    // handled.
    const Callback& callback = entries_[static_cast<std::size_t>(id - 1)].callback;
    if (callback) callback();
    return true;
}

}  // namespace app
