/*
 * Covers stages that finish by other means than shooting, and the door. The stage test raises the
 * weapon and panel signals by hand and watches when each stage reports success. The door test
 * needs only a bare world, in which it counts running tweens and compares the final directions of
 * the leaves.
 */
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenSystem.h"
#include "src/level/Door.h"
#include "src/upgrade/WeaponUpgradePanel.h"
#include "tests/src/level/LevelTestScenes.h"

using namespace leveltest;
using UI::PanelKey;

namespace {

struct StageKindsTest : LevelFixture {
    // The flag is static, so a test that stops halfway would otherwise leave the evolve choice
    // forced for the tests after it.
    ~StageKindsTest() override { UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG = false; }
};

TEST_F(StageKindsTest, BossRewardWithoutRewardPassesAloneAndEvolveWaitsForTheChangeAndThePanel) {
    RegisterText("BossEvolve", StagesScene({"BossRewardStage", "EvolveStage", "BasicStageRoot"}));
    LoadLevel("BossEvolve");
    const std::size_t from = trace.lines.size();
    Tap();
    EXPECT_EQ(trace.Count("OnStageStarted", from), 1u);
    // The two runs add up to 0.3 s and so enclose the quarter second: no success at 0.2 s, one at
    // 0.3 s.
    RunSeconds(0.2f);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 0u) << "a quarter second of real time first";
    RunSeconds(0.1f);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 1u);
    for (const auto& p : trace.Panels(from)) EXPECT_NE(p, "spawn BOSS_CHARM_REWARD_PANEL");

    // The evolve stage forces the evolve choice until the weapon changed.
    EXPECT_TRUE(UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG);
    // The order matters: the panel opens, the weapon changes, then the panel hides. The change
    // alone lifts the forced choice, but the stage goes on waiting for the panel.
    game().OnWeaponUpgradePanelVisibile.Invoke();
    game().OnPlayerWeaponChanged.Invoke();
    EXPECT_FALSE(UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG);
    // Nine seconds is far beyond the one second delay, so the delay cannot have started while the
    // panel was open.
    RunSeconds(9);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 1u) << "the upgrade panel is still open";
    game().OnWeaponUpgradePanelHidden.Invoke();
    RunSeconds(0.9f);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 1u) << "one more second of game time";
    RunSeconds(0.2f);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 2u);
    EXPECT_FALSE(root().GetStage(1)->hasStageActivated);
    // Repeats the signals that worked before. A stage still subscribed after its success could set
    // the flag again.
    game().OnWeaponUpgradePanelVisibile.Invoke();
    game().OnPlayerWeaponChanged.Invoke();
    EXPECT_FALSE(UI::WeaponUpgradePanel::TEMP_FORCE_EVOLVE_FLAG) << "the disabled stage no longer listens";
}

TEST(Door, OpensAndClosesOnceEachWayAndItsColliderBlocksOnlyWhenShut) {
    engine::World world;
    auto& go = world.CreateGameObject("Door");
    auto& left = world.CreateGameObject("Left", &go.transform());
    auto& right = world.CreateGameObject("Right", &go.transform());
    auto& door = go.AddComponent<Level::Door>();
    door.doorLeft = &left.transform();
    door.doorRight = &right.transform();
    door.doorCollider = &go.AddComponent<engine::BoxCollider>();
    door.animDuration = 0.5f;
    auto& tweens = world.GetSystem<engine::TweenSystem>();

    door.Close();
    EXPECT_EQ(tweens.ActiveTweens(), 0u) << "closing a shut door does nothing";
    // Opens once by action name and once directly. The second call finds the door open already and
    // must not start two more tweens.
    door.InvokeSceneAction("Open");
    door.Open();
    EXPECT_EQ(tweens.ActiveTweens(), 2u) << "two leaves, once";
    EXPECT_FALSE(door.doorCollider->enabled());
    // 40 frames are about 0.67 s, enough for the 0.5 s animation to finish.
    for (int i = 0; i < 40; ++i) world.RunFrame(1.f / 60);
    // Compares where each leaf's forward axis points instead of its angles. The dot product is 1
    // only when the directions agree, so this also proves that the leaves swing to opposite sides.
    EXPECT_NEAR(glm::dot(right.transform().localRotation() * glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0)), 1, 1e-3f);
    EXPECT_NEAR(glm::dot(left.transform().localRotation() * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 1, 1e-3f);
    door.InvokeSceneAction("Close");
    for (int i = 0; i < 40; ++i) world.RunFrame(1.f / 60);
    // The collider goes off as soon as opening begins, but its return is checked only after the
    // closing animation has run.
    EXPECT_TRUE(door.doorCollider->enabled());
    EXPECT_NEAR(glm::angle(left.transform().localRotation()), 0, 1e-3f);
    EXPECT_FALSE(door.isOpen);
}

}  // namespace
