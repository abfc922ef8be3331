/*
 * Checks how weapon parts and skins look and react when a level or the time scale changes.
 * ActivatePart on the weapon is the entry point for the parts: it swaps the shown variant, with or
 * without an animation, and the mimic and the grip override follow the weapon's choice. The skin
 * setter is tested apart from any weapon, with its own config and renderers. Objects that belong
 * together are built inside one awake batch, so that their links are set before they start up.
 */
#include "engine/graphics/MeshRenderer.h"
#include "src/weapon/StickyBombGripOverride.h"
#include "src/weapon/WeaponPartMimic.h"
#include "src/weapon/WeaponSkinConfig.h"
#include "src/weapon/WeaponSkinSetter.h"
#include "tests/src/weapon/WeaponFixture.h"

namespace {

using weapontest::WeaponFixture;
using Weapon::WeaponPartType;

TEST_F(WeaponFixture, AnUpgradedMuzzleFliesInWhileTheOldOneTumblesOffUnslowedBySlowMotion) {
    auto& weapon = MakeWeapon();
    // Swapped without animation and given time to settle, so the positions recorded below are true
    // rest positions.
    weapon.ActivatePart(WeaponPartType::MUZZLE, 1, false);
    Run(1.5f);
    Weapon::WeaponPart* oldPart = weapon.GetWeaponPart(WeaponPartType::MUZZLE, 1);
    Weapon::WeaponPart* newPart = weapon.GetWeaponPart(WeaponPartType::MUZZLE, 2);
    // Both positions are taken before the upgrade: the local one to check the return, the world
    // one to check that the part really left.
    const glm::vec3 oldRest = oldPart->transform().localPosition();
    const glm::vec3 oldWorld = oldPart->transform().position();
    const glm::vec3 newRest = newPart->restLocalPosition();

    world.time.SetTimeScale(0.1f);  // the upgrade screen's slow motion
    weapon.ActivatePart(WeaponPartType::MUZZLE, 2, true);
    // Being the active part and being visible are separate: the old muzzle loses its role at once,
    // but its object stays on until the fall ends.
    EXPECT_FALSE(oldPart->isPartActive());
    EXPECT_TRUE(oldPart->gameObject().activeSelf());  // still falling
    EXPECT_TRUE(newPart->isPartActive());
    // The fly-in starts 5 units ahead of the rest position along z, already in the call and before
    // any frame runs.
    EXPECT_NEAR(newPart->transform().localPosition().z, newRest.z + 5, 1e-4f);

    // At a time scale of 0.1 this is only 0.05 s of game time, so the movement checked below shows
    // that the animation runs on real time.
    Run(0.5f);
    EXPECT_LT(oldPart->transform().position().y, oldWorld.y + 1);  // on its way
    EXPECT_GT(glm::length(oldPart->transform().position() - oldWorld), 0.1f);
    Run(0.5625f);  // 1 s of real time and a frame
    EXPECT_FALSE(oldPart->gameObject().activeSelf());
    EXPECT_NEAR(glm::length(oldPart->transform().localPosition() - oldRest), 0, 1e-4f);  // back in place, hidden
    // 1.3125 s of real time have now passed since the upgrade, but only about 0.13 s of game time.
    Run(0.25f);  // 0.75 s fly-in done
    EXPECT_NEAR(glm::length(newPart->transform().localPosition() - newRest), 0, 1e-4f);
    // The shots now leave from the new muzzle's points.
    ASSERT_EQ(weapon.currentMuzzleRef.size(), 3u);
    EXPECT_EQ(weapon.currentMuzzleRef[0].Get(), &newPart->transform().GetChild(0));
}

TEST_F(WeaponFixture, ActivatingAShownVariantWithAnimationChangesNothing) {
    auto& weapon = MakeWeapon();
    Weapon::WeaponPart* muzzle = weapon.GetWeaponPart(WeaponPartType::MUZZLE, 0);
    const glm::vec3 rest = muzzle->transform().localPosition();
    // Animation is asked for, but level 0 is already shown. Without that check the part would jump
    // 5 units ahead and fly in again.
    weapon.ActivatePart(WeaponPartType::MUZZLE, 0, true);
    EXPECT_EQ(muzzle->transform().localPosition(), rest);
    EXPECT_FALSE(world.GetSystem<engine::TweenSystem>().IsTweening(muzzle->transform()));
    // The level-0 muzzle shown on the template is where the shots leave from.
    ASSERT_EQ(weapon.currentMuzzleRef.size(), 1u);
    EXPECT_EQ(weapon.currentMuzzleRef[0].Get(), &muzzle->transform().GetChild(0));
}

TEST_F(WeaponFixture, AMimicShowsTheWeaponsChoiceAndHidesInTheUpgradeStance) {
    // Opened before MakeWeapon, which has a batch of its own inside, so the mimic, its copies and
    // its link to the weapon are complete before start-up.
    world.BeginAwakeBatch();
    auto& weapon = MakeWeapon();
    auto& mimicGo = world.CreateGameObject("Mimic", &weapon.transform());
    std::vector<Weapon::Scope*> copies;
    for (int i = 0; i < 4; ++i) {
        auto& v = world.CreateGameObject("Copy" + std::to_string(i), &mimicGo.transform());
        copies.push_back(&v.AddComponent<Weapon::Scope>());
        v.SetActive(i == 0);
    }
    // The link has to be set before the batch ends, while the mimic has not started up yet.
    mimicGo.AddComponent<Weapon::WeaponPartMimic>().weaponRoot = &weapon;
    world.EndAwakeBatch();
    weapon.ActivatePart(WeaponPartType::SCOPE, 2, true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copies[static_cast<std::size_t>(i)]->gameObject().activeSelf(), i == 2);
    // The weapon's own scope variants are still the four it had: the mimic's are not the weapon's.
    EXPECT_EQ(weapon.PartsOf(WeaponPartType::SCOPE).size(), 4u);
    // The stance switches the mimic's whole object off and on, not its single copies.
    weapon.OnEnterUpgradeStance();
    EXPECT_FALSE(mimicGo.activeSelf());
    weapon.OnExitUpgradeStance();
    EXPECT_TRUE(mimicGo.activeSelf());
}

TEST_F(WeaponFixture, TheStickyBombGripGoesOnlyWhenALauncherIsMounted) {
    world.BeginAwakeBatch();
    auto& weapon = MakeWeapon(Weapon::WeaponKey::DESERT_EAGLE);
    auto& grip = world.CreateGameObject("Grip", &weapon.transform());
    weapon.gameObject().AddComponent<Weapon::StickyBombGripOverride>().grip = &grip;
    world.EndAwakeBatch();
    // Level 0 carries no rockets in the table, so it does not count as a mounted launcher; level 1
    // is the first that does.
    weapon.ActivatePart(WeaponPartType::LAUNCHER, 0, false);
    EXPECT_TRUE(grip.activeSelf());
    weapon.ActivatePart(WeaponPartType::LAUNCHER, 1, false);
    EXPECT_FALSE(grip.activeSelf());
    weapon.ActivatePart(WeaponPartType::MUZZLE, 2, true);  // another slot's upgrade leaves it hidden
    EXPECT_FALSE(grip.activeSelf());
}

TEST_F(WeaponFixture, SkinsClampTheirIndexAndTheDefaultIsTheAuthoredLook) {
    Config::WeaponSkinConfig skins;
    // Two skins make 0 and 1 the valid indices, so a request for 5 ends at 1.
    skins.skins.resize(2);
    // Red is a decoy: index 0 has to bring back the body's own colour and not the one in the
    // config.
    skins.skins[0].color = {1, 0, 0, 1};
    skins.skins[1].color = {0, 0, 1, 1};
    auto& go = world.CreateGameObject("Body");
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.AddPart(engine::PrimitiveType::Box, engine::Material{{0.2f, 0.3f, 0.4f, 1}});
    auto& shell = world.CreateGameObject("Shell_0", &go.transform());
    shell.AddComponent<engine::MeshRenderer>();
    // The body and the shell already have their renderers here, so the setter finds both when it
    // starts up and has to leave the shell out.
    world.BeginAwakeBatch();
    auto& setter = go.AddComponent<Weapon::DefaultWeaponSkinSetter>();
    world.EndAwakeBatch();
    setter.Init(&skins);
    ASSERT_EQ(setter.renderers.size(), 1u);  // shells keep their look
    setter.SetSkin(5);
    EXPECT_EQ(setter.currentSkin(), 1);
    EXPECT_EQ(renderer.parts[0].material.color, glm::vec4(0, 0, 1, 1));
    setter.SetSkin(0);
    EXPECT_EQ(renderer.parts[0].material.color, glm::vec4(0.2f, 0.3f, 0.4f, 1));
}

TEST_F(WeaponFixture, TheCustomSkinKeepsItsRealTimeSpeedInSlowMotion) {
    Config::WeaponSkinConfig skins;
    skins.skins.resize(2);
    auto& go = world.CreateGameObject("Body");
    auto& setter = go.AddComponent<Weapon::DefaultWeaponSkinSetter>();
    setter.Init(&skins);
    world.time.SetTimeScale(0.25f);
    // The multiplier is 1 / 0.25 = 4, which cancels the slow motion. It is set as soon as the
    // scale changes, without a frame.
    EXPECT_FLOAT_EQ(skins.timeScaleMult, 4);
    world.time.SetTimeScale(0);
    // At a scale of zero there is no reciprocal, so the last multiplier is kept.
    EXPECT_FLOAT_EQ(skins.timeScaleMult, 4);
    go.SetActive(false);
    world.time.SetTimeScale(0.5f);
    // A setter that still listened would have changed this to 1 / 0.5 = 2.
    EXPECT_FLOAT_EQ(skins.timeScaleMult, 4);  // not listening while disabled
}

}  // namespace
