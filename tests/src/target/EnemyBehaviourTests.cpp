// The walking enemy on the real Raptor template: walking, attacking, freezing off screen, stun, stagger,
// death and removal, and the ragdoll switch the stages use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "src/target/DamageableBodyPiece.h"
#include "tests/src/target/CombatWorld.h"

using combattest::CombatWorld;

namespace {

// Returns the first match among the children, inactive ones included, or null if the enemy has no
// such piece.
Target::DamageableBodyPiece* Piece(Target::Enemy& enemy, Target::BodyPiece which) {
    for (auto* piece : enemy.gameObject().GetComponentsInChildren<Target::DamageableBodyPiece>(true))
        if (piece->bodyPiece == which) return piece;
    return nullptr;
}

// Height is left out; the player and the walking targets near the origin make this the distance
// that matters.
float HorizontalDistanceToOrigin(const Target::Enemy& enemy) {
    const glm::vec3 p = enemy.transform().position();
    return std::sqrt(p.x * p.x + p.z * p.z);
}

}  // namespace

TEST(EnemyTemplates, EveryKindLoadsWithAHeadPieceMusclesOnTheRagdollLayerAndItsStats) {
    CombatWorld arena;
    for (const char* kind : {"Raptor", "Triceptor", "TRex", "Human", "Mantis", "Raptor_Boss"}) {
        Target::Enemy* enemy = arena.Spawn(std::string("enemies/") + kind, {0, 0, 20});
        ASSERT_NE(enemy, nullptr) << kind;
        // A few frames let the enemy start up and build its ragdoll before it is inspected.
        arena.Run(0.1f);
        EXPECT_EQ(enemy->gameObject().layer, engine::Layer::Enemy) << kind;
        ASSERT_NE(enemy->ragdoll.Get(), nullptr) << kind;
        EXPECT_TRUE(enemy->ragdoll->isBuilt()) << kind;
        EXPECT_GE(enemy->ragdoll->muscles().size(), 5u) << kind;
        for (const auto& m : enemy->ragdoll->muscles())
            EXPECT_EQ(m.rigidbody->gameObject().layer, engine::Layer::Ragdoll) << kind << " " << m.name;
        Target::DamageableBodyPiece* head = Piece(*enemy, Target::BodyPiece::HEAD);
        ASSERT_NE(head, nullptr) << kind;
        EXPECT_GE(head->damageMultiplier, 2.f) << kind;
        // Head and body must give the same hash, so that both are recognised as one target.
        EXPECT_EQ(head->SourceObjectHash(), Piece(*enemy, Target::BodyPiece::NONE)->SourceObjectHash()) << kind;
        EXPECT_NE(enemy->headMuscle(), nullptr) << kind;
        EXPECT_GT(enemy->maxHealth, 0) << kind;
        EXPECT_GT(enemy->moveSpeed, 0) << kind;
        EXPECT_GT(enemy->dropMoneyCount, 0) << kind;
        EXPECT_NE(enemy->animator(), nullptr) << kind;
        // Takes effect in a later frame, so the enemies do not pile up at the shared spawn point.
        engine::Destroy(enemy->gameObject());
    }
}

TEST(EnemyWalking, AtFivePointFiveItWalksAtFourPointNineItBitesOncePerSecond) {
    struct Case {
        float distance;
        bool attacks;
    };
    // The two distances lie on either side of the attack range. A fresh arena per case gives each
    // enemy a full-health player.
    for (const Case c : {Case{5.5f, false}, Case{4.9f, true}}) {
        CombatWorld arena;
        auto& target = arena.world.CreateGameObject("StagePoint");
        target.transform().SetPosition({0, 3, 0});  // height does not count
        Target::Enemy* enemy = arena.Spawn("enemies/Raptor", {0, 0, c.distance});
        ASSERT_NE(enemy, nullptr);
        // Slow enough that the walker stays out of range: 1.05 s at 0.2 covers 0.21, from 5.5 to
        // about 5.29.
        enemy->moveSpeed = 0.2f;
        enemy->MoveTo(&target.transform());
        EXPECT_TRUE(enemy->animator()->GetBool(Target::Enemy::kMoving));
        // Long enough for one bite. The first comes about a second after the attack begins, not at
        // once, or health would already be 8.
        arena.Run(1.05f);
        if (!c.attacks) {
            EXPECT_LT(HorizontalDistanceToOrigin(*enemy), 5.5f - 0.15f);
            EXPECT_GT(HorizontalDistanceToOrigin(*enemy), 5.f);
            EXPECT_EQ(arena.player->currentHealth, 10);
            continue;
        }
        EXPECT_NEAR(HorizontalDistanceToOrigin(*enemy), 4.9f, 1e-3f);  // no more walking
        EXPECT_FALSE(enemy->animator()->GetBool(Target::Enemy::kMoving));
        EXPECT_EQ(arena.player->currentHealth, 9);
        // Three more seconds bring three more bites, 9 down to 6.
        arena.Run(3);
        EXPECT_EQ(arena.player->currentHealth, 6);
        // A dead enemy bites no more.
        enemy->TakeDamage(10000, 1, nullptr, Target::BodyPiece::NONE);
        arena.Run(2);
        EXPECT_EQ(arena.player->currentHealth, 6);
    }
}

TEST(EnemyWalking, ItReachesThePriorityPointFirst) {
    CombatWorld arena;
    auto& target = arena.world.CreateGameObject("StagePoint");
    auto& priority = arena.world.CreateGameObject("Priority");
    // The point is 4 units to the side at the enemy's own depth, so x and z tell the two goals
    // apart. At speed 2 it takes about 2 s to reach.
    priority.transform().SetPosition({4, 0, 10});
    Target::Enemy* enemy = arena.Spawn("enemies/Raptor", {0, 0, 10});
    enemy->priorityMovementPoint = &priority.transform();
    enemy->moveSpeed = 2;
    enemy->MoveTo(&target.transform());
    arena.Run(1);
    // About 2 units covered after one second, while z must hardly change.
    EXPECT_GT(enemy->transform().position().x, 1.5f);  // heading sideways, not at the target
    EXPECT_NEAR(enemy->transform().position().z, 10, 0.05f);
    arena.Run(1);
    EXPECT_TRUE(enemy->hasCompletedPriorityMovement);
    // Once the priority point is done, the enemy turns to the stage point, and z begins to fall.
    arena.Run(2);
    EXPECT_LT(enemy->transform().position().z, 9.f);
}

TEST(EnemyWalking, OffScreenSidewaysItNeitherWalksNorAttacksUntilItComesIntoView) {
    CombatWorld arena;
    auto& target = arena.world.CreateGameObject("StagePoint");
    target.transform().SetPosition({40, 0, 0});
    // Seen from the camera it is 40 units to the side and 16 ahead. It stands 4 units from its
    // target, so being out of view is all that holds it back.
    Target::Enemy* enemy = arena.Spawn("enemies/Raptor", {40, 0, 4});  // in range, far right of the view
    enemy->MoveTo(&target.transform());
    arena.Run(2);
    EXPECT_TRUE(enemy->isFrozenOffScreen());
    EXPECT_FALSE(enemy->isAttacking());
    EXPECT_EQ(arena.player->currentHealth, 10);

    // Now the enemy is straight ahead. One bite after 1.05 s shows that the time spent frozen did
    // not count toward the attack.
    arena.camera->transform().SetPosition({40, 3, -12});
    arena.Run(1.05f);
    EXPECT_FALSE(enemy->isFrozenOffScreen());
    EXPECT_EQ(arena.player->currentHealth, 9);
}

TEST(EnemyStun, AStunnedEnemyNeitherWalksNorAttacksForFiveSeconds) {
    CombatWorld arena;
    auto& target = arena.world.CreateGameObject("StagePoint");
    // The walker starts about 12.4 units from the target and the biter about 4.1, so one has to
    // walk and the other could bite at once.
    Target::Enemy* walker = arena.Spawn("enemies/Raptor", {3, 0, 12});
    Target::Enemy* biter = arena.Spawn("enemies/Raptor", {-1, 0, 4});
    walker->MoveTo(&target.transform());
    biter->MoveTo(&target.transform());
    walker->Stun();
    biter->Stun();
    const glm::vec3 start = walker->transform().position();
    arena.Run(4.9f);
    // An exact comparison: a stunned enemy may not drift at all.
    EXPECT_EQ(walker->transform().position(), start);
    EXPECT_EQ(arena.player->currentHealth, 10);
    // 6.1 s in total: the stun ends at 5 s and the first bite follows about a second later.
    // Walking must resume without another MoveTo.
    arena.Run(1.2f);
    EXPECT_FALSE(biter->isStunned());
    EXPECT_EQ(arena.player->currentHealth, 9);
    EXPECT_LT(walker->transform().position().z, start.z);
    EXPECT_TRUE(walker->animator()->GetBool(Target::Enemy::kMoving));
}

TEST(EnemyStagger, ThreeQuickHitsKnockTheBodyLooseThreeSlowOnesDoNot) {
    struct Case {
        float gap;
        bool limp;
    };
    // Hits land at 0, 0.05 and 0.1 s in the first case and at 0, 1 and 2 s in the second. The
    // damage is equal, so the spacing alone decides.
    for (const Case c : {Case{0.05f, true}, Case{1.0f, false}}) {
        CombatWorld arena;
        Target::Enemy* enemy = arena.Spawn("enemies/Raptor", {0, 0, 8});
        // The number of hits needed depends on this template value, so the test stops if it
        // differs.
        ASSERT_EQ(enemy->pinResistance, 1);
        arena.Run(1.2f);  // in its default (active) mode
        auto& bullet = arena.world.CreateGameObject("Bullet");
        bullet.transform().SetPosition({0, 1, 6});
        Target::DamageableBodyPiece* body = Piece(*enemy, Target::BodyPiece::NONE);
        bool wentLimp = false;
        for (int hit = 0; hit < 3; ++hit) {
            body->TakeDamage(1, &bullet);
            // Read straight after the hit and remembered, because the pin weight may recover while
            // the frames run.
            wentLimp = wentLimp || enemy->ragdoll->pinWeight == 0;
            // No frames run after the last hit, so the recovery time below is measured from it.
            if (hit < 2) arena.Run(c.gap);
        }
        EXPECT_EQ(wentLimp, c.limp) << c.gap;
        // The flag is set in both cases; going limp is a separate, stronger reaction.
        EXPECT_TRUE(enemy->hasFallen);
        EXPECT_EQ(enemy->currentHealth, enemy->maxHealth - 3);
        // Back on its feet 3 s after the last hit, pinned again.
        arena.Run(3.1f);
        EXPECT_FALSE(enemy->hasFallen);
        EXPECT_FLOAT_EQ(enemy->ragdoll->pinWeight, 1);
        EXPECT_FLOAT_EQ(enemy->ragdoll->muscleSpring, enemy->defaultMuscleSpring);
    }
}

TEST(EnemyDeathAndRemoval, ItFallsLimpThenSinksAndIsGoneSixSecondsLater) {
    CombatWorld arena;
    Target::Enemy* enemy = arena.Spawn("enemies/Raptor", {0, 0, 8});
    int died = 0;
    // The address of the counter serves as the subscriber's key. Counting, instead of setting a
    // flag, also catches a second death signal.
    arena.signals.OnEnemyDied.Add(&died, [&](Target::BaseEntity*) { ++died; });
    arena.Run(1.2f);
    // A Ref turns empty when its object is destroyed, so it can be tested after the enemy is gone,
    // when the raw pointer may not be used.
    const engine::Ref<engine::GameObject> alive(&enemy->gameObject());
    Piece(*enemy, Target::BodyPiece::NONE)->TakeDamage(enemy->maxHealth, nullptr);
    // Checked before any frame runs: the signal and the loss of pinning happen inside the hit
    // itself.
    EXPECT_EQ(died, 1);
    EXPECT_EQ(enemy->ragdoll->pinWeight, 0);
    EXPECT_EQ(enemy->ragdoll->mode, engine::RagdollMode::Active);
    const float y0 = enemy->transform().position().y;
    arena.Run(3.1f);
    // Sinking has begun by now. The bodies no longer follow physics or collide, otherwise the
    // floor would hold them up.
    EXPECT_TRUE(enemy->ragdoll->GetMuscleBody(0)->isKinematic);
    EXPECT_FALSE(enemy->ragdoll->GetMuscleBody(0)->detectCollisions);
    // 4.6 s after death the enemy is still there but well below its starting height.
    arena.Run(1.5f);
    ASSERT_TRUE(alive);
    EXPECT_LT(enemy->transform().position().y, y0 - 1.5f);
    // 6.2 s after death, just past the removal time, with still one death signal.
    arena.Run(1.6f);
    EXPECT_FALSE(alive);
    EXPECT_EQ(died, 1);
}

TEST(EnemyRagdollSwitch, OffMakesEveryBodyKinematicAndDisablesTheControllerOnRestoresThem) {
    CombatWorld arena;
    Target::Enemy* enemy = arena.Spawn("enemies/Raptor", {0, 0, 8});
    arena.Run(1.2f);
    enemy->SetRagdollActive(false);
    EXPECT_FALSE(enemy->isRagdollActive());
    // Every muscle is checked, since a single body left dynamic would fall away from the others.
    for (std::size_t i = 0; i < enemy->ragdoll->muscles().size(); ++i)
        EXPECT_TRUE(enemy->ragdoll->GetMuscleBody(int(i))->isKinematic);
    enemy->SetRagdollActive(true);
    EXPECT_TRUE(enemy->isRagdollActive());
    for (std::size_t i = 0; i < enemy->ragdoll->muscles().size(); ++i)
        EXPECT_FALSE(enemy->ragdoll->GetMuscleBody(int(i))->isKinematic);
    // Standing pinned, the body stays on its feet.
    arena.Run(2);
    // The root stays near its standing height of 1; a body that had collapsed would lie much
    // lower.
    EXPECT_NEAR(enemy->physicsRoot()->position().y, 1.0f, 0.25f);
}

TEST(EnemyHitFlash, AHitFlashesTheBodyForATenthOfASecond) {
    CombatWorld arena;
    Target::Enemy* enemy = arena.Spawn("enemies/Raptor", {0, 0, 8});
    arena.Run(0.1f);
    auto* renderer = enemy->bodyRenderers.front().Get();
    // Copied before the hit, because the flash overwrites the colour in place.
    const glm::vec4 authored = renderer->parts[0].material.color;
    Piece(*enemy, Target::BodyPiece::NONE)->TakeDamage(1, nullptr);
    // The flash shows at once, before a frame runs. Alpha is left out here, while the check after
    // the flash compares all four channels.
    EXPECT_EQ(glm::vec3(renderer->parts[0].material.color), glm::vec3(enemy->hitMaterial.color));
    // 0.15 s is 9 frames, safely past the tenth of a second.
    arena.Run(0.15f);
    EXPECT_EQ(renderer->parts[0].material.color, authored);
}
