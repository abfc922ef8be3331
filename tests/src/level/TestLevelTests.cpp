/*
 * Plays the authored level from the first tap to success or failure. A test waits until the stage
 * has sent its targets, shoots them or kills the player, and then reads the outcome from the
 * signal trace, the panels and the current stage index. The later tests vary the order of kills,
 * death, recovery and walk-in, because a stage must succeed no more than once and never behind the
 * fail panel.
 */
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "src/level/BasicStageRoot.h"
#include "src/level/EnemyMover.h"
#include "src/level/LevelRoot.h"
#include "src/movement/PlayerCameraController.h"
#include "src/movement/PlayerPositionController.h"
#include "src/player/PlayerHealthController.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/target/Enemy.h"
#include "tests/src/level/LevelTestScenes.h"

using namespace leveltest;
using UI::PanelKey;

namespace {

// The authored test level: two combat stages, a walk-in, a path between them, targets with heads.
struct TestLevelTest : LevelFixture {
    void SetUp() override { LoadLevel("TestLevel"); }

    // Valid only for an index whose stage really is a BasicStageRoot, since the cast result is
    // dereferenced directly.
    Level::BasicStageRoot& stage(int i) { return *dynamic_cast<Level::BasicStageRoot*>(root().GetStage(i)); }
    Player::PlayerHealthController& health() { return Resolve<Player::PlayerHealthController>(); }
    /// Frames until the stage has sent its targets.
    void RunUntilFighting(int i) {
        // Gives up after 20 s of frames. The ASSERT below then leaves only this helper, so the
        // calling test carries on with its failure recorded.
        for (int f = 0; f < 60 * 20 && !stage(i).onStartingMoveSeqCompleted(); ++f) Frame();
        ASSERT_TRUE(stage(i).onStartingMoveSeqCompleted());
    }
    /// Shoots every target of the stage in the head through its damage interface.
    void HeadShotAll(int i) {
        // A target without a head piece is passed over silently. The tests notice this through the
        // stage not ending or the head-shot count being short.
        for (Target::BaseEntity* e : stage(i).entities())
            for (auto* piece : e->gameObject().GetComponentsInChildren<Target::DamageableBodyPiece>())
                if (piece->bodyPiece == Target::BodyPiece::HEAD) {
                    Target::IDamageable& target = *piece;
                    target.TakeDamage(100, nullptr);
                }
    }
};

TEST_F(TestLevelTest, TheTwoStagesRunInOrderWhenTheirTargetsAreShot) {
    ASSERT_EQ(root().stageCount(), 2);
    auto& mover = Resolve<Player::PlayerPositionController>();
    EXPECT_EQ(mover.transform().position(), glm::vec3(0)) << "placed at the spawn point";
    const std::size_t from = trace.lines.size();
    Tap();

    RunUntilFighting(0);
    EXPECT_NEAR(glm::distance(mover.transform().position(), glm::vec3(0, 0, 4)), 0, 1e-3f) << "walked in";
    auto& camera = Resolve<Player::PlayerCameraController>();
    EXPECT_TRUE(camera.enabled());
    EXPECT_EQ(camera.enemyCount(), 2u);
    HeadShotAll(0);
    ASSERT_TRUE(RunUntil("OnStageSucceed", from, 5));

    RunUntilFighting(1);
    // The stage may report itself ready one frame before the path's end, so the tolerance is one
    // frame's travel at 4 units a second, about 0.067.
    EXPECT_LE(glm::distance(mover.transform().position(), glm::vec3(0, 0, 12)), 4.f / 60 + 1e-3f) << "path walked";
    EXPECT_EQ(camera.enemyCount(), 3u);
    HeadShotAll(1);
    ASSERT_TRUE(RunUntil("OnLevelSucceed", from, 5));

    EXPECT_EQ(FlowEvents(trace, from),
              (std::vector<std::string>{"StartLevel", "OnStageStarted", "OnLevelStarted", "OnLastEnemyKilledStage",
                                        "OnStageSucceed", "OnStageStarted", "OnLastEnemyKilledStage",
                                        "OnLastEnemyKilledLevel", "OnStageSucceed", "OnLevelSucceed"}));
    // Two targets in the first stage and three in the second, each counted once.
    EXPECT_EQ(trace.Count("OnHeadShot", from), 5u);
    EXPECT_EQ(trace.Count("OnEnemyDied", from), 5u);
    EXPECT_GE(trace.Count("OnPlayerStartedMoving", from), 1u);
    EXPECT_GE(trace.Count("OnPlayerStoppedMoving", from), 1u);
}

TEST_F(TestLevelTest, AFailedStageShowsTheFailPanelAndTheRewardedRecoveryWinsItBack) {
    const std::size_t from = trace.lines.size();
    Tap();
    RunUntilFighting(0);
    health().TakeDamage(health().maxHealth);
    EXPECT_TRUE(panels().IsPanelPresent(PanelKey::FAIL_PANEL));
    EXPECT_EQ(FlowEvents(trace, from).back(), "OnStageFailed");
    EXPECT_TRUE(stage(0).hasStageActivated) << "the failed stage stays active";
    // Leaves the failed stage running for a while to show that it does not succeed by itself.
    RunSeconds(3);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 0u);

    // Recovery kills the remaining targets at once. The success then arrives some frames later, as
    // it does after ordinary kills, and therefore has to be waited for.
    game().OnFailRewardedRecoverSuccess.Invoke();
    EXPECT_FALSE(panels().IsPanelPresent(PanelKey::FAIL_PANEL));
    for (Target::BaseEntity* e : stage(0).entities()) EXPECT_TRUE(e->isDead);
    ASSERT_TRUE(RunUntil("OnStageSucceed", from, 3));
    EXPECT_EQ(root().currentStage(), 1) << "the same stage succeeded and the next one runs";
    EXPECT_EQ(trace.Count("OnLevelFailed", from), 0u);
}

TEST_F(TestLevelTest, TryAgainDisablesTheFailedStageAndFailsTheLevel) {
    const std::size_t from = trace.lines.size();
    Tap();
    RunUntilFighting(0);
    health().TakeDamage(health().maxHealth);
    // Raised directly, without clicking the panel's button, so only the root's reaction is tested.
    game().OnTryAgainClick.Invoke();
    EXPECT_FALSE(stage(0).hasStageActivated);
    EXPECT_EQ(FlowEvents(trace, from).back(), "OnLevelFailed");
    // Targets dying now (the reload is half a second away) no longer reach the root.
    HeadShotAll(0);
    // Stays under the half second before the reload, so the old stage still exists and could
    // report a success if it were still connected.
    RunSeconds(0.3f);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 0u);
}

TEST_F(TestLevelTest, ALastKillInTheSameFrameAsThePlayersDeathWaitsForTheRecovery) {
    const std::size_t from = trace.lines.size();
    Tap();
    RunUntilFighting(0);
    // No frame runs between the last kill and the player's death, so the stage has seen both
    // before it can report anything.
    HeadShotAll(0);
    health().TakeDamage(health().maxHealth);
    RunSeconds(4);
    EXPECT_TRUE(panels().IsPanelPresent(PanelKey::FAIL_PANEL));
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 0u) << "no win behind the fail panel";
    // The kill event is held back as well, not only the success, so listeners hear nothing of a
    // win until the recovery.
    EXPECT_EQ(trace.Count("OnLastEnemyKilledStage", from), 0u);

    game().OnFailRewardedRecoverSuccess.Invoke();
    // All targets were dead before the recovery, so it has nobody left to kill. The stage must
    // still finish, and do so once.
    ASSERT_TRUE(RunUntil("OnStageSucceed", from, 3));
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 1u) << "succeeds once";
    EXPECT_EQ(root().currentStage(), 1);
}

}  // namespace

namespace {

TEST_F(TestLevelTest, TargetsKilledDuringTheWalkInEndTheStageOnceAfterTheWalkWithoutCameraFocus) {
    const std::size_t from = trace.lines.size();
    Tap();
    // Short enough that the player is still walking in, which the ASSERT confirms before any
    // target is shot.
    RunSeconds(0.2f);
    ASSERT_FALSE(stage(0).onStartingMoveSeqCompleted());
    HeadShotAll(0);
    auto& camera = Resolve<Player::PlayerCameraController>();
    RunSeconds(0.5f);
    EXPECT_EQ(trace.Count("OnLastEnemyKilledStage", from), 0u) << "waits for the walk-in";
    ASSERT_TRUE(RunUntil("OnStageSucceed", from, 5));
    EXPECT_FALSE(camera.hasSetEnemyFocus()) << "no focus list for a stage already cleared";
    RunSeconds(2);  // stage 2 walks its path meanwhile
    // The kills come before the walk-in ends, so the stage could notice its empty target list
    // twice: at the last kill and on arrival. A second report would also push the index past 1.
    EXPECT_EQ(trace.Count("OnLastEnemyKilledStage", from), 1u);
    EXPECT_EQ(trace.Count("OnStageSucceed", from), 1u) << "one success, one stage further";
    EXPECT_EQ(root().currentStage(), 1);
}

}  // namespace
