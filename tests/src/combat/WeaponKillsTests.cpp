/*
 * Checks that each weapon can kill an enemy when it is fired by touch alone. A test case saves the
 * weapon, loads the test level, taps to start and then repeats press, hold and release on the head
 * of the nearest living enemy. It ends when that enemy is dead or destroyed, or when about 20 s of
 * game time are used up. The save has to come before the load, because the level takes its weapon
 * from the saved game.
 */
#include <limits>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/target/Enemy.h"
#include "src/weapon/PlayerGunController.h"
#include "src/weapon/WeaponRoot.h"
#include "tests/src/core/LevelSceneFixture.h"

namespace {

using Weapon::WeaponKey;

// Presses, holds and releases on an enemy of the test level the way a player would, through the input
// system: every weapon kills it.
struct WeaponKillsTest : flowtest::LevelSceneFixture {
    // Starts from the authored values so that progress saved by an earlier test cannot affect this
    // one.
    void SaveWeapon(int position) {
        Data::GameData& game = SavedGame();
        game.RestoreAuthoredValues();
        game.currentWeapon = position;
        ASSERT_TRUE(game.Save());
    }
    // Returns null when no enemy is alive. Distance is measured from the main camera, which must
    // exist.
    Target::Enemy* Nearest() {
        Target::Enemy* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        const auto* camera = engine::Camera::main(world);
        for (Target::Enemy* enemy : world.FindObjectsOfType<Target::Enemy>()) {
            if (enemy->isDead) continue;
            const float d = glm::distance(enemy->transform().position(), camera->transform().position());
            if (d < bestDistance) bestDistance = d, best = enemy;
        }
        return best;
    }
    // Aims at the centre of the head's collider, which follows the animated body. Without such a
    // piece, it falls back to a point 1.5 units above the enemy's origin.
    glm::vec2 HeadOnScreen(const Target::Enemy& enemy) {
        glm::vec3 head = enemy.transform().position() + glm::vec3(0, 1.5f, 0);
        for (auto* piece : enemy.gameObject().GetComponentsInChildren<Target::DamageableBodyPiece>())
            if (piece->bodyPiece == Target::BodyPiece::HEAD)
                if (auto* collider = piece->gameObject().GetComponent<engine::Collider>())
                    head = piece->transform().TransformPoint(collider->center);
        const glm::vec3 p = engine::Camera::main(world)->WorldToScreenPoint(head);
        return {p.x, p.y};
    }
};

struct Rhythm {
    WeaponKey weapon;
    float hold;  // seconds the finger stays down
    float gap;   // seconds between presses
};

class EveryWeapon : public WeaponKillsTest, public ::testing::WithParamInterface<Rhythm> {};

TEST_P(EveryWeapon, KillsTheNearestEnemyOfTheTestLevel) {
    const Rhythm rhythm = GetParam();
    // Keys count from 1 and positions from 0, so the first weapon, with key 1, is saved as
    // position 0.
    SaveWeapon(static_cast<int>(rhythm.weapon) - 1);  // positions follow the keys in the default order
    LoadLevel("TestLevel");
    auto* guns = world.FindObjectOfType<Weapon::PlayerGunController>();
    ASSERT_NE(guns, nullptr);
    ASSERT_NE(guns->currentWeapon(), nullptr);
    ASSERT_EQ(guns->currentWeapon()->weaponKey, rhythm.weapon);
    Tap();  // starts the level
    for (int i = 0; i < 150; ++i) Frame();  // the walk-in and the enemies' first steps

    Target::Enemy* enemy = Nearest();
    ASSERT_NE(enemy, nullptr);
    // An enemy may be destroyed after dying. The Ref then turns false, which the loop and the
    // final check both take as a kill, while the raw pointer would dangle.
    engine::Ref<Target::Enemy> target(enemy);
    auto& input = world.GetSystem<engine::Input>();
    // 1200 frames, or 20 s. The limit is tested only between presses, so the last press and its
    // gap may run slightly over.
    const int kFrames = 60 * 20;
    int frame = 0;
    while (frame < kFrames && target && !target->isDead) {
        // Kept as the release point in case the enemy is gone by the end of the hold.
        const glm::vec2 at = HeadOnScreen(*target);
        input.InjectPointerDown(0, at);
        for (float t = 0; t < rhythm.hold && target && !target->isDead; t += 1.f / 60, ++frame) {
            // Aims again every frame, because the enemy walks on during a long hold.
            input.InjectPointerMove(0, HeadOnScreen(*target));
            Frame();
        }
        // Releases even after a kill, so that no finger is left down.
        input.InjectPointerUp(0, target ? HeadOnScreen(*target) : at);
        for (float t = 0; t < rhythm.gap; t += 1.f / 60, ++frame) Frame();
    }
    EXPECT_TRUE(!target || target->isDead) << "still alive after " << frame / 60.f << " s";
    // At least one, since a shot may kill other enemies too.
    EXPECT_GE(trace.Count("OnEnemyDied"), 1u);
}

// Hold and gap set how many shots fit in the limit: 0.05 + 1.0 s for AWP_GUN allows about 19
// presses.
INSTANTIATE_TEST_SUITE_P(Weapons, EveryWeapon,
                         ::testing::Values(Rhythm{WeaponKey::DESERT_EAGLE, 0.05f, 0.3f},
                                           Rhythm{WeaponKey::SHOTGUN, 0.05f, 0.7f},
                                           Rhythm{WeaponKey::ASSAULT_RIFLE, 1.5f, 0.1f},
                                           Rhythm{WeaponKey::BOW, 1.1f, 0.2f},
                                           Rhythm{WeaponKey::STICKY_BOMB_LAUNCHER, 0.05f, 0.6f},
                                           Rhythm{WeaponKey::CHARGE_GUN, 1.25f, 0.3f},
                                           Rhythm{WeaponKey::ORGANIC_GUN, 0.05f, 0.35f},
                                           Rhythm{WeaponKey::METEOR_GUN, 0.05f, 0.9f},
                                           Rhythm{WeaponKey::UZI_GUN, 1.5f, 0.1f},
                                           Rhythm{WeaponKey::AWP_GUN, 0.05f, 1.0f},
                                           Rhythm{WeaponKey::DOUBLE_SHOTGUN, 0.05f, 0.35f}),
                         [](const auto& info) {
                             // Names each case after its weapon instead of its index; every weapon
                             // listed needs an entry in the enum's name table.
                             return *engine::EnumNamesOf<WeaponKey>().NameOf(static_cast<int>(info.param.weapon));
                         });

}  // namespace
