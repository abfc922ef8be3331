/*
 * Checks the player's gun controller inside a loaded level, from the saved game to the shots.
 * SaveWeapon writes a weapon position and part levels to the saved game, LoadLevel builds the
 * scene from them, and guns() looks up the controller to inspect. Saving has to come before
 * loading, since the controller takes its weapon from what the load reads. The tests then follow
 * what depends on that weapon: its stats, the warm-up request for projectiles, the mirroring and
 * skin, the crosshair panel and the taps that reach it.
 */
#include "src/weapon/PlayerGunController.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/progression/GameData.h"
#include "src/progression/PlayerPrefsHelper.h"
#include "src/ui/PanelKey.h"
#include "src/weapon/Muzzle.h"
#include "src/weapon/PlayerTapHit.h"
#include "src/weapon/WeaponRoot.h"
#include "src/weapon/WeaponSkinSetter.h"
#include "tests/src/core/LevelSceneFixture.h"

namespace {

using Weapon::WeaponPartType;

struct GunInLevel : flowtest::LevelSceneFixture {
    // Looks the controller up on each call, so no reference is kept across a second LoadLevel.
    Weapon::PlayerGunController& guns() { return Resolve<Weapon::PlayerGunController>(); }
    // Starts from the authored values so that nothing an earlier test saved carries over. The
    // levels are indexed by part type: entry 1 is the muzzle, and a level of -1 selects no
    // variant.
    void SaveWeapon(int weaponPosition, std::array<int, 5> levels) {
        Data::GameData& game = SavedGame();
        game.RestoreAuthoredValues();
        game.currentWeapon = weaponPosition;
        for (std::size_t i = 0; i < levels.size(); ++i) game.activatedWeaponParts[i] = levels[i];
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only in a function returning void.
        ASSERT_TRUE(game.Save());
    }
};

TEST_F(GunInLevel, TheSavedWeaponAndPartLevelsComeBackOnASceneLoad) {
    SaveWeapon(0, {-1, 2, 1, 3, 1});
    LoadLevel();
    Weapon::WeaponRoot* weapon = guns().currentWeapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->weaponKey, Weapon::WeaponKey::DESERT_EAGLE);
    EXPECT_EQ(weapon->activatedWeaponParts, (std::array<int, 5>{-1, 2, 1, 3, 1}));
    // Entry 1 of the saved levels is 2, so muzzle variant 2 has to be on and variant 0 off.
    EXPECT_TRUE(weapon->GetWeaponPart(WeaponPartType::MUZZLE, 2)->isPartActive());
    EXPECT_FALSE(weapon->GetWeaponPart(WeaponPartType::MUZZLE, 0)->isPartActive());
    // The authored part table sets the stats of those levels.
    EXPECT_EQ(weapon->projectileArgs.projectileAmount, 2);
    EXPECT_EQ(weapon->weaponStats.baseMagazineCapacity, 15);
    EXPECT_EQ(weapon->weaponStats.launcherCapacity, 1);
    EXPECT_EQ(weapon->currentMuzzleRef.size(), 2u);
    // Held by the holder, ready to fire, reported on the bus.
    EXPECT_EQ(weapon->transform().parent(), guns().weaponRotationRoot.Get());
    EXPECT_TRUE(guns().isCombatStance());
    // Only a lower bound is checked, so a load that announces the weapon more than once still
    // passes.
    EXPECT_GE(trace.Count("OnPlayerWeaponChanged"), 1u);
    EXPECT_GE(trace.Count("OnPlayerWeaponUpgraded"), 1u);
    // The pool is asked to warm for this weapon's projectiles.
    EXPECT_EQ(guns().lastWarmUpRequest().normalKey, Projectile::ProjectileKey::GUN);
    EXPECT_EQ(guns().lastWarmUpRequest().rocketKey, Projectile::ProjectileKey::ROCKET);
    EXPECT_EQ(guns().lastWarmUpRequest().firstMuzzleProjectileCount, 1);

    // A second load re-reads the file: a level changed in memory only is gone.
    SavedGame().activatedWeaponParts[1] = 0;
    LoadLevel();
    EXPECT_EQ(guns().currentWeapon()->activatedWeaponParts[1], 2);
}

TEST_F(GunInLevel, EveryWeaponPositionLoadsItsTemplateAndThePastTheEndIndexTakesTheLast) {
    // The order matters: the index in this table is the weapon position given to SwitchGun, from 0
    // to 10.
    const Weapon::WeaponKey keys[] = {Weapon::WeaponKey::DESERT_EAGLE, Weapon::WeaponKey::SHOTGUN,
                                      Weapon::WeaponKey::ASSAULT_RIFLE, Weapon::WeaponKey::BOW,
                                      Weapon::WeaponKey::STICKY_BOMB_LAUNCHER, Weapon::WeaponKey::CHARGE_GUN,
                                      Weapon::WeaponKey::ORGANIC_GUN, Weapon::WeaponKey::METEOR_GUN,
                                      Weapon::WeaponKey::UZI_GUN, Weapon::WeaponKey::AWP_GUN,
                                      Weapon::WeaponKey::DOUBLE_SHOTGUN};
    // Created before the load, so errors logged while loading count as well as those from the
    // switches.
    testsupport::LogCapture log;
    SaveWeapon(0, {-1, 0, 0, 0, 0});
    LoadLevel();
    for (int i = 0; i < 11; ++i) {
        guns().SwitchGun(i);
        guns().UpdateGunVisualsFromData(false);
        Frame();
        ASSERT_NE(guns().currentWeapon(), nullptr) << i;
        EXPECT_EQ(guns().currentWeapon()->weaponKey, keys[i]);
        for (int slot = 1; slot <= 4; ++slot)
            EXPECT_EQ(guns().currentWeapon()->PartsOf(static_cast<WeaponPartType>(slot)).size(), 4u) << i << " slot " << slot;
        // The crosshair panel has to appear with this weapon and be gone again at the next
        // position.
        const bool awp = keys[i] == Weapon::WeaponKey::AWP_GUN;
        EXPECT_EQ(panels().GetPanelByKey(UI::PanelKey::CROSS_HAIR_CONTROL_GROUP_A) != nullptr, awp) << i;
    }
    // Positions end at 10, so 40 is out of range and falls back to the last weapon, without an
    // error in the log.
    guns().SwitchGun(40);
    Frame();
    EXPECT_EQ(guns().currentWeapon()->weaponKey, Weapon::WeaponKey::DOUBLE_SHOTGUN);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(GunInLevel, WithNoAlignmentSavedTheWeaponIsMirroredAndTheCustomSkinShows) {
    SaveWeapon(0, {-1, 0, 0, 0, 0});
    LoadLevel();
    // Mirroring is done by a negative x scale on the controller's own transform, so its sign tells
    // the handedness.
    EXPECT_LT(guns().transform().localScale().x, 0);
    auto* skin = guns().currentWeapon()->gameObject().GetComponentInChildren<Weapon::DefaultWeaponSkinSetter>(true);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->currentSkin(), 1);
    // The signal carries no value, so the preference has to hold the new choice before the signal
    // is raised.
    Util::PlayerPrefsHelper::SetShouldUseCustomWeaponSkin(false);
    game().OnShouldUseSkinChanged.Invoke();
    EXPECT_EQ(skin->currentSkin(), 0);
    // Unlike the skin signal, this one carries the new alignment itself, so no preference has to
    // be written first.
    game().OnWeaponAlignmentTypeChanged.Invoke(Weapon::WeaponAlignmentType::RIGHT_HANDED);
    EXPECT_GT(guns().transform().localScale().x, 0);
}

TEST_F(GunInLevel, ATapInTheLevelReachesTheWeaponOnlyInTheCombatStance) {
    SaveWeapon(0, {-1, 0, 0, 0, 0});
    LoadLevel();
    auto& tapHit = Resolve<Weapon::PlayerTapHit>();
    Weapon::WeaponRoot* weapon = guns().currentWeapon();
    // The scene has no camera of its own yet: give the taps one.
    auto& cam = world.CreateGameObject("Camera");
    tapHit.SetCamera(&cam.AddComponent<engine::Camera>());
    for (int i = 0; i < 30; ++i) Frame();
    // The tap is judged by the change from this count, so the test does not rely on the weapon
    // having fired nothing before.
    const int before = weapon->weaponFiredAmount();
    Tap();
    EXPECT_EQ(weapon->weaponFiredAmount(), before + 1);
    EXPECT_EQ(guns().raycastOffset(), glm::vec3(0, 40, 0));  // the pistol's offset on a 1920 px screen
    // Outside the combat stance the same tap must leave the count at before + 1, the value reached
    // by the first tap.
    guns().UpgradeStance();
    for (int i = 0; i < 30; ++i) Frame();
    Tap();
    EXPECT_EQ(weapon->weaponFiredAmount(), before + 1);
    guns().CombatStance();
}

}  // namespace
