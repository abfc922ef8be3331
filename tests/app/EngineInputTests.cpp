/*
 * Checks the adapter that turns scenario input into engine input. Key names are looked up through
 * a static function; pointer and key calls go into the world's Input system, and the test reads
 * them back after a RunFrame, since that frame turns the calls into touch phases and key edges.
 */
#include <gtest/gtest.h>

#include "app/EngineInput.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using engine::Key;
using primal::EngineInput;

namespace {

// Names are case-sensitive, and an unknown, empty or out-of-range name such as "f13" gives
// Key::None rather than a neighbouring key.
TEST(EngineInput, EveryScenarioKeyNameHasItsEngineKey) {
    const std::pair<const char*, Key> cases[] = {
        {"escape", Key::Escape},
        {"space", Key::Space},
        {"enter", Key::Return},
        {"tab", Key::Tab},
        {"backspace", Key::Backspace},
        {"left", Key::LeftArrow},
        {"right", Key::RightArrow},
        {"up", Key::UpArrow},
        {"down", Key::DownArrow},
        {"a", Key::A},
        {"m", Key::M},
        {"z", Key::Z},
        {"0", Key::Alpha0},
        {"9", Key::Alpha9},
        {"f1", Key::F1},
        {"f9", Key::F9},
        {"f10", Key::F10},
        {"f12", Key::F12},
        {"f13", Key::None},
        {"f0", Key::None},
        {"Escape", Key::None},
        {"", Key::None},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(EngineInput::ToEngineKey(name), key) << name;
}

TEST(EngineInput, PointersBecomeFingersWithTheirIdsAndKeysReachTheInputSystem) {
    engine::World world;
    engine::Input& input = world.GetSystem<engine::Input>();
    EngineInput sink(input);
    sink.PointerDown(0, {10, 20});
    // Finger ids 0 and 2 leave a gap, so an adapter that used list positions as ids would fail
    // FindTouch(2).
    sink.PointerDown(2, {30, 40});
    sink.Key("escape", true);
    world.RunFrame(1.f / 60);
    ASSERT_EQ(input.touchCount(), 2);
    ASSERT_NE(input.FindTouch(0), nullptr);
    EXPECT_EQ(input.FindTouch(0)->position, glm::vec2(10, 20));
    ASSERT_NE(input.FindTouch(2), nullptr);
    EXPECT_EQ(input.FindTouch(2)->position, glm::vec2(30, 40));
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetMouseButtonDown(0)) << "finger 0 is the mouse";

    sink.PointerMove(2, {35, 45});
    sink.PointerUp(0, {10, 20});
    sink.Key("escape", false);
    world.RunFrame(1.f / 60);
    EXPECT_EQ(input.FindTouch(2)->phase, engine::TouchPhase::Moved);
    // The lifted finger can still be found in the frame that ends it.
    EXPECT_EQ(input.FindTouch(0)->phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
}

}  // namespace
