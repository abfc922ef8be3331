// The real enemy templates under the hit reactions and deaths of play: shot at, knocked loose, pushed by
// the bullets, killed by a head shot. Their bodies must stay together and where they stand, and a dead
// one lies on the floor until it sinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "src/core/GameSpeed.h"
#include "src/target/DamageableBodyPiece.h"
#include "tests/src/target/CombatWorld.h"

using combattest::CombatWorld;

namespace {

Target::DamageableBodyPiece* Piece(Target::Enemy& enemy, Target::BodyPiece which) {
    for (auto* piece : enemy.gameObject().GetComponentsInChildren<Target::DamageableBodyPiece>(true))
        if (piece->bodyPiece == which) return piece;
    return nullptr;
}

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Each joint's pivot (the child muscle's origin) in its parent muscle, as built.
std::vector<glm::vec3> PivotsInParents(const engine::Ragdoll& r) {
    std::vector<glm::vec3> pivots;
    for (const auto& m : r.muscles()) {
        if (m.parent < 0) {
            pivots.emplace_back(0);
            continue;
        }
        const engine::Transform& parent = r.muscles()[std::size_t(m.parent)].rigidbody->transform();
        pivots.push_back(parent.InverseTransformPoint(m.rigidbody->transform().position()));
    }
    return pivots;
}

float WorstPivotGap(const engine::Ragdoll& r, const std::vector<glm::vec3>& pivots) {
    float worst = 0;
    for (std::size_t i = 0; i < r.muscles().size(); ++i) {
        const auto& m = r.muscles()[i];
        if (m.parent < 0) continue;
        const engine::Transform& parent = r.muscles()[std::size_t(m.parent)].rigidbody->transform();
        worst = std::max(worst,
                         glm::length(parent.TransformPoint(pivots[i]) - m.rigidbody->transform().position()));
    }
    return worst;
}

// Frames of real time; the slow motion ends on its own clock as the level's game manager ends it.
void Step(CombatWorld& arena, float seconds) {
    for (int i = 0; i < int(seconds / CombatWorld::kFrame + 0.5f); ++i) {
        arena.world.RunFrame(CombatWorld::kFrame);
        Manager::GameSpeed::HeadshotSlowMoTick();
    }
}

// A shot from the player's side (-Z) at a muscle: the source sits just in front of it facing +Z, as a
// bullet does when it strikes, and pushes the struck muscle 0.1 s later as bullets do.
struct Shooter {
    CombatWorld& arena;
    engine::GameObject& bullet;

    void Shoot(Target::DamageableBodyPiece& piece, int damage) {
        engine::Rigidbody* body = piece.GetComponent<engine::Rigidbody>();
        const glm::vec3 at = body->worldCenterOfMass() - glm::vec3(0, 0, 0.4f);
        bullet.transform().SetPosition(at);
        piece.TakeDamage(damage, &bullet);
        Step(arena, 0.1f);
        body->AddExplosionForce(100, at - glm::vec3(0, 0, 1), 5, 0, engine::ForceMode::Impulse);
    }
};

}  // namespace

TEST(EnemyRagdoll, ShotKnockedLooseAndKilledByAHeadShotTheBodyStaysTogetherWhereItStoodAndLiesOnTheFloor) {
    for (const char* kind : {"Raptor", "Triceptor", "TRex", "Human", "Mantis", "Raptor_Boss"}) {
        SCOPED_TRACE(kind);
        CombatWorld arena;
        // The head shot's slow motion runs as in a level: physics steps of a fifth for 0.35 s.
        Manager::GameSpeed::Attach(&arena.world);
        Target::Enemy* enemy = arena.Spawn(std::string("enemies/") + kind, {0, 0, 8});
        ASSERT_NE(enemy, nullptr);
        arena.Run(1.2f);  // in its default (active) mode
        engine::Ragdoll& ragdoll = *enemy->ragdoll;
        const std::vector<glm::vec3> pivots = PivotsInParents(ragdoll);
        const float tall = enemy->physicsRoot()->position().y;
        auto& bullet = arena.world.CreateGameObject("Bullet");
        bullet.transform().SetRotation(glm::quat(1, 0, 0, 0));
        Shooter shooter{arena, bullet};
        Target::DamageableBodyPiece& body = *Piece(*enemy, Target::BodyPiece::NONE);
        Target::DamageableBodyPiece& head = *Piece(*enemy, Target::BodyPiece::HEAD);

        float worstAlive = 0, worstGap = 0;
        auto watchAlive = [&] {
            worstAlive = std::max(worstAlive,
                                  Horizontal(enemy->physicsRoot()->position(), enemy->transform().position()));
            worstGap = std::max(worstGap, WorstPivotGap(ragdoll, pivots));
        };
        // Body shots as fast as they push (once per 0.3 s) until the body goes limp, a few more while it
        // lies there, then the recovery (snap to the floor and back to the pose) after the last one.
        bool limp = false;
        for (int shot = 0, after = 0; shot < 40 && after < 4; ++shot) {
            shooter.Shoot(body, 1);
            Step(arena, 0.2f);
            limp = limp || ragdoll.pinWeight == 0;
            if (limp) ++after;
            watchAlive();
        }
        EXPECT_TRUE(limp);
        for (int k = 0; k < 40; ++k) {
            Step(arena, 0.1f);
            watchAlive();
            EXPECT_GT(enemy->physicsRoot()->position().y, -0.2f) << "through the floor at " << k;
        }
        EXPECT_FALSE(enemy->hasFallen);
        // Limp under fire the body is shoved along the floor a little; the enemy stands up where it lies.
        EXPECT_LT(worstAlive, 4.f) << "the living body left its enemy";
        EXPECT_LT(worstGap, 0.3f) << "a joint came apart while alive";
        EXPECT_NEAR(enemy->physicsRoot()->position().y, tall, 0.35f * tall) << "not back on its feet";

        // The head shot kill (a helmet takes the first one).
        const glm::vec3 before = enemy->physicsRoot()->position();
        while (!enemy->isDead) shooter.Shoot(head, 100000);
        worstGap = 0;
        float farthest = 0, highest = 0, lowest = 1e9f;
        for (int k = 0; k < 28; ++k) {  // up to the sinking at 3 s
            Step(arena, 0.1f);
            const glm::vec3 root = enemy->physicsRoot()->position();
            farthest = std::max(farthest, Horizontal(root, before));
            highest = std::max(highest, root.y);
            lowest = std::min(lowest, root.y);
            worstGap = std::max(worstGap, WorstPivotGap(ragdoll, pivots));
        }
        const glm::vec3 lying = enemy->physicsRoot()->position();
        EXPECT_LT(farthest, 5.f) << "the corpse flew away";
        EXPECT_LT(highest, 4 * tall) << "the corpse flew up";
        EXPECT_GT(lowest, -0.2f) << "the corpse fell through the floor";
        EXPECT_LT(lying.y, tall) << "the corpse does not lie on the floor";
        EXPECT_LT(worstGap, 0.3f) << "a joint came apart";
        for (int k = 0; k < 22; ++k) Step(arena, 0.1f);  // sinking
        EXPECT_LT(enemy->physicsRoot()->position().y, lying.y - 1.5f);
        EXPECT_LT(Horizontal(enemy->physicsRoot()->position(), lying), 0.1f);
        Manager::GameSpeed::NormalSpeed();
        Manager::GameSpeed::Attach(nullptr);
    }
}
