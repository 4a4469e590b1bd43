// HotkeyRegistry: the system-wide key combinations of the main window and the calls
// they trigger. An entry's id is its 1-based position; a refused registration changes
// nothing, so the next one gets the same id. On the first successful registration the
// registry puts its own procedure in front of the window's (see the _win side); after
// that a hotkey message reaches dispatch(), which calls the entry's callback.
// Entries are never removed. One registry per process, created before any window.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace app {

// What the registry needs of the system, so the bookkeeping is tested without one.
class HotkeySystem {
public:
    virtual ~HotkeySystem() = default;
    virtual bool registerHotKey(int id, std::uint32_t modifiers, std::uint32_t key) = 0;
    // Called once, after the first successful registration.
    virtual void installProcedure() = 0;
};

class HotkeyRegistry {
public:
    using Callback = std::function<void()>;

    static constexpr std::uint32_t kModAlt = 0x0001;
    static constexpr std::uint32_t kModControl = 0x0002;
    static constexpr std::uint32_t kKeyF12 = 0x7B;
    static constexpr std::uint32_t kKeyP = 0x50;

    bool registerHotkey(HotkeySystem& system, std::uint32_t modifiers, std::uint32_t key, Callback callback);

    // Runs the callback of entry `id`; false when no entry has that id (the message
    // then belongs to someone else).
    bool dispatch(std::intptr_t id) const;

    int count() const { return static_cast<int>(entries_.size()); }

private:
    struct HotkeyEntry {
        std::uint32_t modifiers;
        std::uint32_t key;
        Callback callback;
    };
    std::vector<HotkeyEntry> entries_;
};

}  // namespace app
