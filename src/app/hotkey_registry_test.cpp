/*
 * Tests the id bookkeeping of HotkeyRegistry with a fake system that refuses chosen keys and
 * records ids and installs, so no window or real hotkey is needed. Callbacks write to local
 * variables, which shows which entry a dispatch reached.
 */
#include "app/hotkey_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace app {
namespace {

struct FakeSystem : HotkeySystem {
    std::set<std::uint32_t> taken_keys;
    std::vector<int> registered_ids;
    int installs = 0;

    bool registerHotKey(int id, std::uint32_t, std::uint32_t key) override {
        if (taken_keys.count(key)) return false;
        registered_ids.push_back(id);
        return true;
    }
    void installProcedure() override { ++installs; }
};

TEST(HotkeyRegistry, IdsArePositionsAndARefusalLeavesNoGap) {
    FakeSystem system;
    system.taken_keys = {HotkeyRegistry::kKeyF12};
    HotkeyRegistry registry;
    std::vector<char> calls;

    EXPECT_FALSE(registry.registerHotkey(system, HotkeyRegistry::kModControl, HotkeyRegistry::kKeyF12, [&] { calls.push_back('T'); }));
    EXPECT_EQ(system.installs, 0);  // a failed registration installs nothing
    EXPECT_TRUE(registry.registerHotkey(system, HotkeyRegistry::kModAlt, HotkeyRegistry::kKeyP, [&] { calls.push_back('P'); }));
    EXPECT_TRUE(registry.registerHotkey(system, 0, 'Q', [&] { calls.push_back('Q'); }));

    // The refused F12 was offered id 1 and P then got the same id, so dispatch(1) below reaches P
    // and not T.
    EXPECT_EQ(system.registered_ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(system.installs, 1);  // only the first success replaces the procedure
    EXPECT_TRUE(registry.dispatch(1));
    EXPECT_TRUE(registry.dispatch(2));
    EXPECT_EQ(calls, (std::vector<char>{'P', 'Q'}));
}

TEST(HotkeyRegistry, AnIdThatIsNoPositionIsNotOurs) {
    FakeSystem system;
    HotkeyRegistry registry;
    int calls = 0;
    ASSERT_TRUE(registry.registerHotkey(system, HotkeyRegistry::kModAlt, HotkeyRegistry::kKeyP, [&] { ++calls; }));
    // With one entry the only valid id is 1: 0 and -1 lie below the range, 2 and 0x7FFFFFFF above
    // it.
    for (std::intptr_t id : {0, -1, 2, 0x7FFFFFFF}) EXPECT_FALSE(registry.dispatch(id)) << id;
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace app
