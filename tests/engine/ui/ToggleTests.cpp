/*
 * Checks that toggles flip on taps, show their state through the checkmark's alpha and follow the
 * rules of a group. Each toggle built here appends its name and new state to a shared log, so the
 * tests can check the order of events as well as their number. Taps go through the same pointer
 * path as the buttons, at the centre of a 100 x 100 background.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;
using namespace uitest;

namespace {

struct ToggleTest : UIFixture {
    Canvas& canvas = MakeCanvas("C");
    std::vector<std::string> changes;

    Toggle& MakeToggle(const std::string& name, float x) {
        auto& background = MakeImage(name, canvas.transform(), x, 0, 100, 100);
        auto& check = MakeImage(name + "Check", background.rectTransform(), 10, 10, 80, 80);
        // The checkmark covers the middle of the background, where the tests tap, so it must let
        // hits through to the object that carries the toggle.
        check.raycastTarget = false;
        auto& toggle = background.gameObject().AddComponent<Toggle>();
        toggle.graphic = &check;
        // Starts off without an event, and before the handler is added, so the log begins empty.
        toggle.SetIsOnWithoutNotify(false);
        toggle.onValueChanged.Add(this, [log = &changes, go = &background.gameObject()](bool on) {
            log->push_back(go->name + (on ? "=on" : "=off"));
        });
        return toggle;
    }
    static float CheckAlpha(Toggle& t) { return t.graphic->tint().w; }
};

TEST_F(ToggleTest, AClickFlipsItAndShowsTheCheckmark) {
    Toggle& t = MakeToggle("Sound", 0);
    EXPECT_EQ(CheckAlpha(t), 0);
    Tap({50, 50});
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(CheckAlpha(t), 1);
    Tap({50, 50});
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"Sound=on", "Sound=off"}));

    // The silent setter still updates the checkmark. The SetIsOn(true) after it changes nothing,
    // so the log keeps the two entries made by the taps.
    t.SetIsOnWithoutNotify(true);
    EXPECT_EQ(CheckAlpha(t), 1);
    t.SetIsOn(true);
    EXPECT_EQ(changes.size(), 2u) << "no event without a change or when asked not to";

    t.SetInteractable(false);
    Tap({50, 50});
    EXPECT_TRUE(t.isOn());
}

TEST_F(ToggleTest, AGroupKeepsOneOnAndMayForbidSwitchingOff) {
    auto& group = canvas.gameObject().AddComponent<ToggleGroup>();
    Toggle& left = MakeToggle("Left", 0);
    Toggle& right = MakeToggle("Right", 200);
    left.SetGroup(&group);
    right.SetGroup(&group);

    Tap({50, 50});
    Tap({250, 50});
    EXPECT_FALSE(left.isOn());
    EXPECT_TRUE(right.isOn());
    EXPECT_EQ(group.ActiveToggle(), &right);
    // The old toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"Left=on", "Left=off", "Right=on"}));

    // Tapping the only active toggle is refused while the group forbids switching off, and
    // SetAllTogglesOff obeys the same rule.
    Tap({250, 50});
    EXPECT_TRUE(right.isOn()) << "the last one on stays on";
    group.SetAllTogglesOff();
    EXPECT_TRUE(right.isOn());

    group.allowSwitchOff = true;
    Tap({250, 50});
    EXPECT_FALSE(group.AnyTogglesOn());

    right.SetGroup(nullptr);
    left.SetIsOn(true);
    right.SetIsOn(true);
    EXPECT_TRUE(left.isOn()) << "out of the group, both may be on";
}

TEST_F(ToggleTest, AToggleOutlivesItsDestroyedGroup) {
    auto& holder = world.CreateGameObject("Holder");
    auto& group = holder.AddComponent<ToggleGroup>();
    Toggle& t = MakeToggle("T", 0);
    t.SetGroup(&group);
    Destroy(holder);
    // Once the frame has run, the toggle no longer points to the group.
    Frame();
    EXPECT_EQ(t.group(), nullptr);
    Tap({50, 50});
    // The first tap turns it on and the second off again, which a group forbidding switch-off
    // would have blocked.
    Tap({50, 50});
    EXPECT_FALSE(t.isOn());
}

}  // namespace
