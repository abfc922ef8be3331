/*
 * Drives three player weapons by hand, feeding them tap down, hold and up between simulated
 * frames, and reads the result from the shots the fixture's handler records. A frame lasts 1/16 s,
 * which binary floating point holds exactly, so times can be turned into frame counts and compared
 * without drift. The bow cases cover draw timing and the arrow fan, the charge cases cover damage
 * windows and orb size, and the shotgun cases cover which barrel fires across a reload. Each hold
 * follows a Frame call, so the weapon sees time pass between inputs.
 */
#include "src/weapon/WeaponPartMimic.h"
#include "src/weapon/kinds/BowWeaponRoot.h"
#include "src/weapon/kinds/ChargeWeaponRoot.h"
#include "src/weapon/kinds/DoubleShotgunRoot.h"
#include "tests/src/weapon/WeaponFixture.h"

namespace {

using weapontest::WeaponFixture;
using Weapon::WeaponPartType;

// ---- bow ----

TEST_F(WeaponFixture, AnAutomaticBowFiresOncePerDrawTimeAndHalfASecondOfHolding) {
    auto& bow = MakeWeapon<Weapon::BowWeaponRoot>();
    bow.weaponStats.isAutomatic = true;
    // Far more than the three shots expected, so no reload can stretch the intervals measured
    // below.
    bow.weaponStats.baseMagazineCapacity = 50;
    bow.bowDrawTime = 1;
    Frame();
    bow.OnTapDown({0, 0, 10});
    std::vector<bool> drawing;
    // 80 frames are 5 s. With a shot every 1.5 s after a first draw of about 1 s, the third falls
    // near 4 s and a fourth would need about 5.5 s.
    for (int f = 0; f < 16 * 5; ++f) {
        Frame();
        bow.OnTapHold({0, 0, 10});
        if (f == 0 || f == 4) drawing.push_back(bow.isBowDrawing());
    }
    ASSERT_EQ(handler.shots.size(), 3u);
    EXPECT_DOUBLE_EQ(handler.shots[1].atTime - handler.shots[0].atTime, 1.5);
    EXPECT_DOUBLE_EQ(handler.shots[2].atTime - handler.shots[1].atTime, 1.5);
    EXPECT_EQ(handler.shots[0].variant, 4);  // per-arrow targets
    // Drawing shows above 15 % of the draw: not after 2/16 s, yes after 6/16 s (Update runs in the frame after).
    EXPECT_EQ(drawing, (std::vector<bool>{false, true}));
}

TEST_F(WeaponFixture, ABowReleaseBeforeAFullDrawFiresNothingAndTheDrawDecays) {
    auto& bow = MakeWeapon<Weapon::BowWeaponRoot>();
    bow.weaponStats.isAutomatic = true;
    bow.bowDrawTime = 1;
    bow.OnTapDown({0, 0, 10});
    // Eight frames are 0.5 s, half of the 1 s draw.
    for (int f = 0; f < 8; ++f) {
        Frame();
        bow.OnTapHold({0, 0, 10});
    }
    bow.OnTapUp({0, 0, 10});
    EXPECT_TRUE(handler.shots.empty());
    // The bound sits below 0.5 because the draw advances in the frame after a hold, so the last
    // hold may not be counted yet: 7/16 s is 0.4375.
    EXPECT_GT(bow.currentBowDrawTime(), 0.4f);
    // One second without input is more than the half-second draw needs to run down, and the value
    // must stop at zero instead of going negative.
    Run(1);
    EXPECT_FLOAT_EQ(bow.currentBowDrawTime(), 0);
    EXPECT_FALSE(bow.isBowDrawing());
}

TEST_F(WeaponFixture, BowArrowsFanOutUpwardsAndAwayFromTheAimPoint) {
    auto& bow = MakeWeapon<Weapon::BowWeaponRoot>();
    bow.ActivatePart(WeaponPartType::MUZZLE, 2, false);  // three arrows from three points
    // One frame of draw, so the single Frame call below is enough before firing.
    bow.bowDrawTime = 0.0625f;
    Frame();
    const glm::vec3 point(0, 0, 10);
    bow.Fire(point);
    ASSERT_EQ(handler.shots.size(), 1u);
    const auto& shot = handler.shots[0];
    ASSERT_EQ(shot.targets.size(), 3u);
    EXPECT_EQ(shot.targets[0], point);
    for (std::size_t i = 1; i < 3; ++i) {
        // Points from the aim point back to this arrow's own spawn, so the expected target depends
        // on where each arrow starts.
        const glm::vec3 d = glm::normalize(shot.spawns[i] - point);
        // The offset grows with the index: arrow 1 aims 0.5 up and 0.5 back towards its spawn,
        // arrow 2 aims 1 up and 1 back. Arrow 0 keeps the aim point itself.
        const float k = 0.5f * static_cast<float>(i);
        EXPECT_NEAR(glm::length(shot.targets[i] - (point + glm::vec3(0, k, 0) + d * k)), 0, 1e-4f) << i;
    }
}

// ---- charge gun ----

struct ChargeCase {
    int holdFrames;  // 1/16 s each
    bool fires;
    int extraDamage;
    bool perfect;
};

TEST_F(WeaponFixture, ChargeWindowsSetTheExtraDamageAndATapFiresNothing) {
    const ChargeCase cases[] = {
        {20, true, 100, true},   // 1.25 s: inside (1.0, 1.5)
        {29, true, 40, false},   // 1.8125 s: over-charged
        {8, true, 10, false},    // 0.5 s: under-charged
        {16, true, 0, false},    // exactly 1.0 s: on the edge, no extra
        {1, false, 0, false},    // 0.0625 s: a tap
    };
    struct Flags {
        std::vector<bool> heard;
        void On(bool perfect) { heard.push_back(perfect); }
    } flags;
    bus.OnPlayerWeaponFiredChargeGun.Add(&flags, &Flags::On);
    // Each case gets a new gun, but the handler and the bus are shared. Shots are therefore
    // cleared per case, while the heard flags pile up and only the last one is compared.
    for (const ChargeCase& c : cases) {
        auto& gun = MakeWeapon<Weapon::ChargeWeaponRoot>();
        gun.validChargeFireTime = {1.0f, 1.5f};
        gun.maxChargeTime = 2.5f;
        gun.maxDamage = 100;
        gun.middleDamage = 40;
        gun.minDamage = 10;
        gun.projectilePerMuzzle = {gun.projectileArgs};
        handler.shots.clear();
        Frame();
        gun.OnTapDown({0, 0, 10});
        for (int f = 0; f < c.holdFrames; ++f) {
            Frame();
            gun.OnTapHold({0, 0, 10});
        }
        gun.OnTapUp({0, 0, 10});
        ASSERT_EQ(handler.shots.size(), c.fires ? 1u : 0u) << c.holdFrames;
        // Release drops the charge to zero whether or not a shot came out, so a tap leaves nothing
        // behind for the next press.
        EXPECT_FLOAT_EQ(gun.chargeTime(), 0);
        // A tap records no shot, so there is no shots[0] to inspect.
        if (!c.fires) continue;
        EXPECT_EQ(handler.shots[0].variant, 6);
        EXPECT_EQ(handler.shots[0].extraDamage, c.extraDamage) << c.holdFrames;
        // Progress is the held time over the maximum charge, independent of the damage window: 20
        // frames give 1.25 / 2.5 = 0.5.
        EXPECT_NEAR(handler.shots[0].orbProgress, c.holdFrames / 16.f / 2.5f, 1e-5f);
        ASSERT_FALSE(flags.heard.empty());
        EXPECT_EQ(flags.heard.back(), c.perfect) << c.holdFrames;
    }
}

TEST_F(WeaponFixture, TheOrbGrowsUntilTheWindowClosesThenShrinks) {
    auto& gun = MakeWeapon<Weapon::ChargeWeaponRoot>();
    gun.validChargeFireTime = {1.0f, 1.5f};
    gun.maxChargeTime = 2.5f;
    // Unit scales keep the muzzle from altering the size, so the values below are the bare growth
    // factor.
    gun.scalePerMuzzle = {1, 1, 1, 1};
    std::vector<float> scales;
    gun.OnTapDown({0, 0, 10});
    // 40 frames are exactly the 2.5 s maximum charge. Entry i is taken after i + 1 frames, so
    // entry 23 is the 1.5 s mark.
    for (int f = 0; f < 40; ++f) {
        Frame();
        gun.OnTapHold({0, 0, 10});
        scales.push_back(gun.CurrentOrbScale());
    }
    // Largest on the last frame before the window closes (23 frames = 1.4375 s); from the close on it
    // starts over at y / max charge and shrinks; capped at max charge.
    const auto peak = std::max_element(scales.begin(), scales.end()) - scales.begin();
    EXPECT_EQ(peak, 22);
    EXPECT_LT(scales[10], scales[22]);
    EXPECT_FLOAT_EQ(scales[23], 1.5f / 2.5f);
    EXPECT_LT(scales[39], scales[23]);
    EXPECT_FLOAT_EQ(gun.chargeTime(), 2.5f);
}

// ---- double shotgun ----

struct DoubleShotgun : WeaponFixture {
    // The world owns these objects; the pointers stay null until Make has run, so it has to come
    // first in each test.
    Weapon::DoubleShotgunRoot* gun = nullptr;
    Weapon::DoubleShotgunAnimation* left = nullptr;
    Weapon::DoubleShotgunAnimation* right = nullptr;

    // Builds the gun with a left barrel whose four muzzles stand apart from the root. The
    // references are filled in before the awake batch ends, and the first muzzle level is
    // activated only after that.
    void Make(int magazine) {
        world.BeginAwakeBatch();
        gun = &MakeWeapon<Weapon::DoubleShotgunRoot>();
        auto& leftGo = world.CreateGameObject("LeftGun", &gun->transform());
        left = &leftGo.AddComponent<Weapon::DoubleShotgunAnimation>();
        auto& rightGo = world.CreateGameObject("RightGun", &gun->transform());
        right = &rightGo.AddComponent<Weapon::DoubleShotgunAnimation>();
        auto& parts = world.CreateGameObject("LeftParts", &leftGo.transform());
        parts.AddComponent<Weapon::WeaponPartMimic>().weaponRoot = gun;
        for (int level = 0; level < 4; ++level) {
            auto& m = world.CreateGameObject("LeftMuzzle" + std::to_string(level), &parts.transform());
            // One unit to the left, well past the -0.5 limit by which Sides tells the barrels
            // apart.
            m.transform().SetLocalPosition({-1, 0, 1});
            auto& muzzle = m.AddComponent<Weapon::Muzzle>();
            muzzle.muzzles.emplace_back(&m.transform());
            // Pushed in level order, so the list index equals the muzzle level.
            gun->leftMuzzles.emplace_back(&muzzle);
        }
        gun->leftShotgun = left;
        gun->rightShotgun = right;
        gun->weaponStats.baseMagazineCapacity = magazine;
        // With no cooldown, Shoot can fire on successive frames.
        gun->weaponStats.fireCooldown = 0;
        world.EndAwakeBatch();
        gun->ActivatePart(WeaponPartType::MUZZLE, 0, false);
        Frame();
    }
    /// 'R' or 'L' per shot, from the spawn side.
    std::string Sides() const {
        std::string out;
        for (auto& s : handler.shots) out += s.spawns[0].x < -0.5f ? 'L' : 'R';
        return out;
    }
    // Runs a frame after each shot, so the weapon updates before the next Fire call.
    void Shoot(int n) {
        for (int i = 0; i < n; ++i) {
            gun->Fire({0, 0, 10});
            Frame();
        }
    }
};

TEST_F(DoubleShotgun, AFourShotMagazineAlternatesBarrelsAndStartsAgainOnTheRight) {
    Make(4);
    Shoot(4);
    // Nothing asks for a reload: the fourth shot empties the magazine and starts it.
    EXPECT_TRUE(gun->isReloading());
    Run(2);
    Shoot(1);
    EXPECT_EQ(Sides(), "RLRLR");
    // Each shot animates only the barrel it left: R, L, R, L, then R after the reload makes three
    // right and two left.
    EXPECT_EQ(right->fireAnimCount(), 3);
    EXPECT_EQ(left->fireAnimCount(), 2);
}

// An odd magazine ends on the right barrel (R, L, R), so the next one opens on the left. The
// alternation carries over the reload instead of restarting.
TEST_F(DoubleShotgun, AThreeShotMagazineStartsTheNextOneOnTheLeft) {
    Make(3);
    Shoot(3);
    Run(2);
    Shoot(1);
    EXPECT_EQ(Sides(), "RLRL");
}

}  // namespace
