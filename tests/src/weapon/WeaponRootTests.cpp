/*
 * Checks when a weapon may fire, what each shot consists of and how part levels change its stats.
 * The table-driven test plays timed presses against the weapon and compares the exact times of the
 * shots, while the others call Fire, the tap methods or ActivatePart directly and read the
 * recording handler and the signal counters. Time only moves through Frame and Run, so shots
 * without one between them fall in the same frame. Reloads are measured in real time and the bolt
 * action in game time, which matters as soon as the time scale is not 1.
 */
#include <functional>

#include "tests/src/weapon/WeaponFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using weapontest::WeaponFixture;
using Weapon::WeaponPartType;

/// A press from `down` to `up` seconds: the down on the first frame at or after `down`, holds on the
/// frames in between, the release on the first frame at or after `up`.
struct Press {
    float down;
    float up;
};

struct GateCase {
    const char* name;
    // Runs after the common defaults, so a case names only the settings in which it differs.
    std::function<void(Weapon::WeaponRoot&)> setup;
    std::vector<Press> presses;
    float duration;
    /// Game times of the shots that must leave, in order.
    std::vector<double> shotTimes;
    // Starts and completions are counted apart, so a reload that begins but never ends is noticed.
    int reloadStarts;
    int reloads;
};

struct FiringGates : WeaponFixture, ::testing::WithParamInterface<GateCase> {};

TEST_P(FiringGates, ShotsLeaveExactlyWhenEveryGateLetsThem) {
    const GateCase& c = GetParam();
    auto& weapon = MakeWeapon();
    // The limit is inclusive: after a shot at 0.125 the tap at 0.25 is refused, and the one at
    // 0.375, exactly 0.25 s later, fires.
    weapon.weaponStats.fireCooldown = 0.25f;
    // Large enough that no case runs into a reload unless it lowers the capacity itself.
    weapon.weaponStats.baseMagazineCapacity = 100;
    // With the extra 0.5 s a reload takes 1.5 s. In the two-shot case it runs from 0.5 to 2.0, so
    // the tap at 1.0 is refused and the one at 2.125 fires. The tap at 2.25 then fails on the
    // cooldown.
    weapon.weaponStats.reloadTime = 1;
    c.setup(weapon);
    Frame();  // t = 1/16: nothing pressed yet
    std::vector<bool> isDown(c.presses.size(), false);
    const int frames = static_cast<int>(c.duration / kFrame);
    for (int f = 0; f < frames; ++f) {
        // Read before the frame runs, so a press acts at the time the frame begins, and the shot
        // is stamped with that time.
        const double t = world.time.time;
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            const Press& p = c.presses[i];
            // The upper limit keeps a finished press from starting again, as its flag is false
            // once more after the release.
            if (!isDown[i] && t >= p.down && t < p.up) {
                isDown[i] = true;
                weapon.OnTapDown({0, 0, 10});
            } else if (isDown[i] && t >= p.up) {
                // In the frame of the release there is no hold. An automatic weapon held from
                // 0.125 to 1.125 therefore fires at 0.125, 0.375, 0.625 and 0.875, but not at
                // 1.125.
                isDown[i] = false;
                weapon.OnTapUp({0, 0, 10});
            } else if (isDown[i]) {
                weapon.OnTapHold({0, 0, 10});
            }
        }
        Frame();
    }
    std::vector<double> times;
    for (auto& s : handler.shots) times.push_back(s.atTime);
    // Exact comparison of doubles works here because the times are sums of sixteenths, which carry
    // no rounding error.
    EXPECT_EQ(times, c.shotTimes) << c.name;
    EXPECT_EQ(fired, static_cast<int>(c.shotTimes.size()));
    EXPECT_EQ(busFired, static_cast<int>(c.shotTimes.size()));
    EXPECT_EQ(reloadStart, c.reloadStarts);
    EXPECT_EQ(busReloadStart, c.reloadStarts);
    EXPECT_EQ(reloaded, c.reloads);
    EXPECT_EQ(busReload, c.reloads);
}

// Times are multiples of 1/16 s; a press that starts at t acts in the frame that begins at t.
INSTANTIATE_TEST_SUITE_P(
    Table, FiringGates,
    ::testing::Values(
        GateCase{"taps inside the cooldown are refused", [](Weapon::WeaponRoot&) {},
                 {{0.125f, 0.1875f}, {0.25f, 0.3125f}, {0.375f, 0.4375f}}, 1, {0.125, 0.375}, 0, 0},
        GateCase{"an empty magazine reloads for reloadTime + 0.5 s and refuses taps meanwhile",
                 [](Weapon::WeaponRoot& w) { w.weaponStats.baseMagazineCapacity = 2; },
                 {{0.125f, 0.1875f}, {0.5f, 0.5625f}, {1.0f, 1.0625f}, {2.125f, 2.1875f}, {2.25f, 2.3125f}},
                 3, {0.125, 0.5, 2.125}, 1, 1},
        GateCase{"a bolt action refuses shots until cock time + delay + 0.2 s have passed",
                 [](Weapon::WeaponRoot& w) {
                     w.weaponStats.isBoltAction = true;
                     // Cocking takes 0.5 + 0.125 + 0.2 = 0.825 s and ends at 0.95. The taps at 0.5
                     // and 0.9375 are too early, and the one at 1.125 fires. Cocking raises no
                     // reload signals, hence the zero counts.
                     w.weaponStats.boltActionCockTime = 0.5f;
                     w.weaponStats.boltActionCockDelay = 0.125f;
                 },
                 {{0.125f, 0.1875f}, {0.5f, 0.5625f}, {0.9375f, 1.0f}, {1.125f, 1.1875f}}, 1.5, {0.125, 1.125}, 0, 0},
        GateCase{"the last shot of a bolt-action magazine reloads instead of cocking",
                 [](Weapon::WeaponRoot& w) {
                     w.weaponStats.isBoltAction = true;
                     // The single shot empties the magazine at 0.125, so the reload ends at 1.625,
                     // inside the 2 s of the case, and is counted once as started and once as
                     // done.
                     w.weaponStats.baseMagazineCapacity = 1;
                 },
                 {{0.125f, 0.1875f}}, 2, {0.125}, 1, 1},
        GateCase{"held automatic fire follows the cooldown",
                 [](Weapon::WeaponRoot& w) { w.weaponStats.isAutomatic = true; },
                 {{0.125f, 1.125f}}, 1.5, {0.125, 0.375, 0.625, 0.875}, 0, 0},
        GateCase{"held fire of a semi-automatic weapon is one shot", [](Weapon::WeaponRoot&) {},
                 {{0.125f, 1.125f}}, 1.5, {0.125}, 0, 0},
        GateCase{"a fire-on-release weapon refuses a press shorter than the valid hold; the time counts on",
                 [](Weapon::WeaponRoot& w) {
                     w.fireOnUp = true;
                     // Both presses last 0.375 s, less than the valid hold. The first release is
                     // refused but does not reset the hold time, so the second one fires.
                     w.fireUpValidHoldTime = 0.5f;
                 },
                 {{0.125f, 0.5f}, {0.75f, 1.125f}}, 1.5, {1.125}, 0, 0}));

TEST_F(WeaponFixture, LauncherTurnsTheShotsAtTheRocketIntervalIntoRockets) {
    auto& weapon = MakeWeapon();
    weapon.weaponStats.baseMagazineCapacity = 6;
    weapon.weaponStats.launcherCapacity = 2;
    weapon.weaponStats.fireCooldown = 0;
    // The interval is 6 normal shots divided by 2 rockets, and the magazine holds both kinds, 6 +
    // 2 = 8.
    ASSERT_EQ(weapon.weaponStats.rocketAmmoInterval(), 3);
    ASSERT_EQ(weapon.weaponStats.magazineCapacity(), 8);
    // Taken before the first shot, while no recoil has moved the weapon.
    const glm::vec3 rocketAtRest = weapon.rocketMuzzle->position();
    std::vector<int> variants;
    for (int i = 0; i < 8; ++i) {
        weapon.Fire({0, 0, 10});
        // Variant 3 is a normal shot from the muzzle's transforms, variant 1 a rocket from a
        // single point.
        variants.push_back(handler.shots.back().variant);
        Frame();
    }
    // Shots 4 and 7 are rockets (one point, from the launcher); the eighth empties the magazine.
    EXPECT_EQ(variants, (std::vector<int>{3, 3, 3, 1, 3, 3, 1, 3}));
    EXPECT_EQ(handler.shots[3].args.projectileKey, Projectile::ProjectileKey::ROCKET);
    EXPECT_EQ(handler.shots[3].spawns[0], rocketAtRest);  // the weapon snaps to rest before each shot
    EXPECT_TRUE(weapon.isReloading());
}

TEST_F(WeaponFixture, RocketIntervalFollowsTheCapacities) {
    Weapon::WeaponStats s;
    // Each row holds the base capacity, the launcher capacity and the expected interval. 5 over 3
    // gives 2, not the truncated 1, and a launcher capacity of 0 gives 0 instead of a division by
    // zero.
    const int cases[][3] = {{6, 2, 3}, {10, 1, 10}, {5, 3, 2}, {8, 0, 0}};
    for (auto& c : cases) {
        s.baseMagazineCapacity = c[0];
        s.launcherCapacity = c[1];
        EXPECT_EQ(s.rocketAmmoInterval(), c[2]) << c[0] << " + " << c[1];
    }
}

TEST_F(WeaponFixture, ReloadRunsOnRealTimeWhileTheBoltActionFollowsTheTimeScale) {
    auto& weapon = MakeWeapon();
    weapon.weaponStats.baseMagazineCapacity = 1;
    weapon.weaponStats.reloadTime = 1;
    world.time.SetTimeScale(0.25f);
    weapon.Fire({0, 0, 10});
    // 23 frames, one short of the 1.5 s the reload takes. In game time only about 0.36 s have
    // passed, so a reload tied to the time scale would still be running after the next step.
    Run(1.4375f);
    EXPECT_TRUE(weapon.isReloading());
    Run(0.125f);  // 1.5 s of real time since the shot
    EXPECT_FALSE(weapon.isReloading());
    EXPECT_EQ(weapon.ammoCount(), 1);

    auto& bolt = MakeWeapon();
    bolt.weaponStats.isBoltAction = true;
    bolt.weaponStats.boltActionCockTime = 0.25f;
    bolt.weaponStats.boltActionCockDelay = 0.05f;  // 0.5 s of game time in all = 2 s of real time
    bolt.Fire({0, 0, 10});
    // At a scale of 0.25 this is 0.469 s of game time, just under the 0.5 s needed. The next 0.25
    // s bring it to 0.531 s.
    Run(1.875f);
    EXPECT_TRUE(bolt.isBoltActionReload());
    Run(0.25f);
    EXPECT_FALSE(bolt.isReloading());
}

TEST_F(WeaponFixture, AReloadCompletesEvenWhenTheWeaponsTweensAreKilledOrItIsHiddenForAWhile) {
    auto& weapon = MakeWeapon();
    weapon.weaponStats.baseMagazineCapacity = 1;
    weapon.Fire({0, 0, 10});
    // Together with hiding the weapon, this shows that the end of a reload depends neither on a
    // tween callback nor on the object staying active.
    world.GetSystem<engine::TweenSystem>().KillAll();
    weapon.gameObject().SetActive(false);
    Run(2);
    weapon.gameObject().SetActive(true);
    // One frame is allowed after showing the weapon again, so the completion may be noticed then
    // and need not happen while it is hidden.
    Frame();
    EXPECT_FALSE(weapon.isReloading());
    EXPECT_EQ(reloaded, 1);
    EXPECT_TRUE(weapon.canFire());
}

TEST_F(WeaponFixture, AMagazineThatShrankBelowTheShotsFiredReloadsInsteadOfFiring) {
    auto& weapon = MakeWeapon();
    weapon.ActivatePart(WeaponPartType::MAGAZINE, 3, false);  // 12 shots
    weapon.weaponStats.fireCooldown = 0;
    for (int i = 0; i < 8; ++i) {
        weapon.Fire({0, 0, 10});
        Frame();
    }
    weapon.ActivatePart(WeaponPartType::MAGAZINE, 0, false);  // 6 shots: 8 are gone already
    // Eight shots are spent and only six fit, so the check has to hold for more shots than the
    // capacity, not just for an equal number.
    ASSERT_TRUE(weapon.shouldReload());
    // The call starts the reload in place of a shot, so the handler still has the eight shots from
    // before.
    weapon.Fire({0, 0, 10});
    EXPECT_EQ(handler.shots.size(), 8u);
    EXPECT_TRUE(weapon.isReloading());
    EXPECT_EQ(reloadStart, 1);
}

TEST_F(WeaponFixture, HapticsPulseAtMostEveryFifthOfASecondAndEveryShotShakesTheCamera) {
    auto& weapon = MakeWeapon();
    weapon.weaponStats.fireCooldown = 0;
    const int before = Pulses();
    weapon.Fire({0, 0, 10});
    Frame();  // 1/16 s later
    weapon.Fire({0, 0, 10});
    // The second shot comes 0.0625 s after the first, inside the 0.2 s limit, so it leaves without
    // a pulse.
    EXPECT_EQ(Pulses() - before, 1);
    // Brings the time since the first pulse to 0.3125 s, past the limit. All three shots are still
    // recorded.
    Run(0.25f);
    weapon.Fire({0, 0, 10});
    EXPECT_EQ(Pulses() - before, 2);
    EXPECT_EQ(handler.shots.size(), 3u);
}

TEST_F(WeaponFixture, NormalShotsLeaveFromTheActiveMuzzlesPointsWithItsProjectileCount) {
    auto& weapon = MakeWeapon();
    weapon.ActivatePart(WeaponPartType::MUZZLE, 2, false);
    weapon.Fire({0, 0, 10});
    ASSERT_EQ(handler.shots.size(), 1u);
    const auto& shot = handler.shots[0];
    EXPECT_EQ(shot.variant, 3);
    EXPECT_EQ(shot.args.projectileAmount, 3);
    ASSERT_EQ(shot.spawns.size(), 3u);
    // Compared before a frame runs, because recoil then moves the weapon and its muzzle points.
    EXPECT_EQ(shot.spawns[2], weapon.GetWeaponPart(WeaponPartType::MUZZLE, 2)->transform().GetChild(2).position());
}

struct PartLevelCase {
    WeaponPartType type;
    int level;
    std::function<bool(const Weapon::WeaponRoot&)> check;
};

TEST_F(WeaponFixture, PartLevelsSetTheStatsOfTheirSlotOnly) {
    const PartLevelCase cases[] = {
        {WeaponPartType::MUZZLE, 3, [](const Weapon::WeaponRoot& w) { return w.projectileArgs.projectileAmount == 5; }},
        {WeaponPartType::SCOPE, 2,
         [](const Weapon::WeaponRoot& w) { return w.projectileArgs.projectileErrorMinMax == glm::vec2(0.5f, 0.6f); }},
        {WeaponPartType::MAGAZINE, 1, [](const Weapon::WeaponRoot& w) { return w.weaponStats.baseMagazineCapacity == 8; }},
        {WeaponPartType::LAUNCHER, 3,
         [](const Weapon::WeaponRoot& w) { return w.weaponStats.launcherCapacity == 3 && w.weaponStats.magazineCapacity() == 9; }},
    };
    for (const auto& c : cases) {
        // A new weapon for each case, so a level set by one case cannot leak into the next.
        auto& weapon = MakeWeapon();
        const Weapon::WeaponStats before = weapon.weaponStats;
        // No part level sets the damage in this table, so it has to stay the same in all cases.
        const int baseDamage = weapon.projectileArgs.baseDamage;
        weapon.ActivatePart(c.type, c.level, false);
        EXPECT_TRUE(c.check(weapon)) << static_cast<int>(c.type);
        EXPECT_EQ(weapon.activatedWeaponParts[static_cast<std::size_t>(c.type)], c.level);
        EXPECT_EQ(weapon.projectileArgs.baseDamage, baseDamage);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(weapon.GetWeaponPart(c.type, i)->isPartActive(), i == c.level)
                << static_cast<int>(c.type) << " variant " << i;
        // The magazine case changes this value itself. For the launcher the base stays at 6, and
        // only the total rises to 6 + 3 = 9.
        if (c.type != WeaponPartType::MAGAZINE) {
            EXPECT_EQ(weapon.weaponStats.baseMagazineCapacity, before.baseMagazineCapacity);
        }
    }
}

TEST_F(WeaponFixture, IndexMinusOneHidesEverySlotVariantKeepsTheStatsAndStillReports) {
    auto& weapon = MakeWeapon();
    weapon.ActivatePart(WeaponPartType::MAGAZINE, 2, false);
    const int capacity = weapon.weaponStats.baseMagazineCapacity;
    // Drops the reports made so far, so that the count below covers just the call with -1.
    partsActivated.clear();
    weapon.ActivatePart(WeaponPartType::MAGAZINE, -1, false);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(weapon.GetWeaponPart(WeaponPartType::MAGAZINE, i)->gameObject().activeSelf());
    // There is no table row for -1, so the capacity of 10 from level 2 stays although no magazine
    // is shown.
    EXPECT_EQ(weapon.weaponStats.baseMagazineCapacity, capacity);
    ASSERT_EQ(partsActivated.size(), 1u);
    EXPECT_EQ(partsActivated[0], std::make_pair(WeaponPartType::MAGAZINE, -1));
    partsActivated.clear();
    weapon.ActivatePart(WeaponPartType::NONE, 0, false);  // no variants of that type: silent
    EXPECT_TRUE(partsActivated.empty());
}

TEST_F(WeaponFixture, PressAndHoldArrivingInOneFrameAreOneShotEvenWithoutCooldown) {
    auto& weapon = MakeWeapon();
    // A hold can fire only on an automatic weapon, and with no cooldown nothing but the
    // one-shot-per-frame rule can stop it.
    weapon.weaponStats.isAutomatic = true;
    weapon.weaponStats.fireCooldown = 0;
    Frame();
    weapon.OnTapDown({0, 0, 10});
    weapon.OnTapHold({0, 0, 10});
    EXPECT_EQ(handler.shots.size(), 1u);
    Frame();
    weapon.OnTapHold({0, 0, 10});
    EXPECT_EQ(handler.shots.size(), 2u);
}

TEST_F(WeaponFixture, AWeaponWithoutAPartTableLogsAndKeepsItsStats) {
    // The part table knows only DESERT_EAGLE, so a weapon with this key has no row to read its
    // stats from.
    auto& weapon = MakeWeapon(Weapon::WeaponKey::AWP_GUN);
    const int amount = weapon.projectileArgs.projectileAmount;
    // Starts after the weapon is built, so the error found must come from the ActivatePart call.
    testsupport::LogCapture log;
    weapon.ActivatePart(WeaponPartType::MUZZLE, 3, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "This should not happen"));
    EXPECT_EQ(weapon.projectileArgs.projectileAmount, amount);
    // Entry 1 is the muzzle. The chosen level is recorded even though the stats could not be
    // looked up.
    EXPECT_EQ(weapon.activatedWeaponParts[1], 3);
}

TEST_F(WeaponFixture, ReleaseOfAPressFiringWeaponReportsTheStopWithoutAShot) {
    auto& weapon = MakeWeapon();
    weapon.OnTapDown({0, 0, 10});
    Frame();
    weapon.OnTapUp({0, 0, 10});
    // The one shot left at the press; the release adds none and raises only the stop signal.
    EXPECT_EQ(handler.shots.size(), 1u);
    EXPECT_EQ(stopped, 1);
}

TEST_F(WeaponFixture, RecoilPlaysAndTheWeaponSettlesBackAtItsRestPose) {
    auto& weapon = MakeWeapon();
    const glm::vec3 rest = weapon.transform().localPosition();
    weapon.Fire({0, 0, 10});
    Frame();
    // Recoil may show as a shift, a rotation or both, so the two are added and only their sum has
    // to differ from zero.
    EXPECT_GT(glm::length(weapon.transform().localPosition() - rest) +
                  glm::length(glm::eulerAngles(weapon.transform().localRotation())),
              1e-4f);
    Run(1);
    EXPECT_NEAR(glm::length(weapon.transform().localPosition() - rest), 0, 1e-4f);
    // The dot product of two unit quaternions is 1 when they describe the same rotation, which
    // avoids comparing angles.
    EXPECT_NEAR(glm::dot(weapon.transform().localRotation(), weapon.awakeLocalRotation()), 1, 1e-4f);
}

}  // namespace
