/*
 * Checks how screen taps become world points for the weapon. The tests call OnDown, OnHold and
 * OnUp directly; the tap component adds the weapon's screen offset and an aim wobble, casts a ray
 * through the camera, hands the world point to the receiver and reports the screen point on the
 * bus. The receiver also supplies the offset, the wobble settings and whether the weapon can fire,
 * so a test sets these before it taps. Pausing, disabling control and releases without a press are
 * covered as the cases where calls must be dropped.
 */
#include "src/weapon/PlayerTapHit.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "src/weapon/IPlayerTapHitReceiver.h"
#include "tests/src/weapon/WeaponFixture.h"
#include "tests/support/LogCapture.h"

namespace {

/// Records what reached the weapon side.
struct Receiver : Weapon::IPlayerTapHitReceiver {
    // Each entry pairs the kind of call, d for down, u for up and h for hold, with the point
    // received, in order of arrival.
    std::vector<std::pair<char, glm::vec3>> taps;
    glm::vec3 offset{0};
    // The first value is the hold time in seconds after which the aim is steady, the second the
    // size of the wobble in pixels. Tests that need an exact point set both to zero.
    Weapon::AimAdjustStats stats{0.5f, 20};
    bool ready = true;
    void OnTapDown(glm::vec3 p) override { taps.push_back({'d', p}); }
    void OnTapUp(glm::vec3 p) override { taps.push_back({'u', p}); }
    void OnTapHold(glm::vec3 p) override { taps.push_back({'h', p}); }
    glm::vec3 raycastOffset() const override { return offset; }
    Weapon::AimAdjustStats aimAdjustStats() const override { return stats; }
    bool canFire() const override { return ready; }
};

struct TapToWorld : weapontest::WeaponFixture {
    testsupport::LogCapture log;  // no touch surface here: its error line stays off the console
    Receiver receiver;
    Weapon::PlayerTapHit* tap = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<glm::vec3> downs, ups, holds;

    TapToWorld() {
        // The display and the input screen get the same size, so 540,960 is the centre for the
        // camera and for the taps alike.
        world.display.width = 1080;
        world.display.height = 1920;
        world.GetSystem<engine::Input>().screen().SetResolution(1080, 1920);
        auto& cam = world.CreateGameObject("Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<engine::Camera>();
        auto& go = world.CreateGameObject("PlayerTapHit");
        tap = &go.AddComponent<Weapon::PlayerTapHit>();
        // No detector is passed, since the tests take its place and call the tap methods
        // themselves.
        tap->Init(bus, receiver, nullptr);
        tap->SetCamera(camera);
        bus.OnFireRequestDown.Add(this, &TapToWorld::Down);
        bus.OnFireRequestUp.Add(this, &TapToWorld::Up);
        bus.OnFireRequestHolding.Add(this, &TapToWorld::Hold);
    }
    void Down(glm::vec3 p) { downs.push_back(p); }
    void Up(glm::vec3 p) { ups.push_back(p); }
    void Hold(glm::vec3 p) { holds.push_back(p); }

    engine::BoxCollider& Wall(const glm::vec3& at, const glm::vec3& size) {
        auto& go = world.CreateGameObject("Wall");
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.size = size;
        // Passes the new position and size on to physics at once, because a test may cast its ray
        // before any frame has run.
        engine::Physics::SyncTransforms(world);
        return box;
    }
};

TEST_F(TapToWorld, TheWeaponsScreenOffsetScalesWithTheScreenHeight) {
    auto& weapon = MakeWeapon();
    weapon.raycastOffset = {0, 40, 0};
    struct Screen {
        int height;
        float offsetY;
    };
    for (Screen s : {Screen{1920, 40}, Screen{960, 20}}) {
        // Offsets are written for a height of 1920, so at 960 the 40 pixels become 40 * 960 / 1920
        // = 20.
        const glm::vec3 scaled = Weapon::PlayerTapHit::ScaledOffset(weapon.raycastOffset, s.height);
        EXPECT_FLOAT_EQ(scaled.y, s.offsetY);
        receiver.offset = scaled;
        // Without wobble the point on the bus is the tap plus the offset: 100,240 on the tall
        // screen and 100,220 on the short one.
        receiver.stats = {0, 0};
        tap->OnDown({100, 200, 0});
        EXPECT_EQ(downs.back(), glm::vec3(100, 200 + s.offsetY, 0));
        // Ends the press so that the second screen size starts with a new one.
        tap->OnUp({100, 200, 0});
    }
}

TEST_F(TapToWorld, TheRayThroughTheWobblingPointHitsTheColliderUnderIt) {
    // Seeded by the fixed clock: the wobble at game time t is (m k cos 10t, m k (sin 5t + 1) / 2).
    Run(0.5f);
    const float t = static_cast<float>(world.time.time);
    // After eight frames t is 0.5, which gives about 5.7 pixels in x and 16.0 in y. The factor k
    // is still 1, as nothing has been held yet. The y part runs from 0 to 20 and is never
    // negative.
    const glm::vec3 error(20 * std::cos(10 * t), 20 * (std::sin(5 * t) + 1) * 0.5f, 0);
    EXPECT_NEAR(glm::length(tap->AimError() - error), 0, 1e-3f);

    // A thin wall straight ahead catches the centre ray; one beside it would catch nothing.
    const glm::vec3 centre(540, 960, 0);
    const engine::Ray ray = camera->ScreenPointToRay({centre.x + error.x, centre.y + error.y});
    // Finds where the ray crosses z = 20. The wall is centred at 20.5 with a depth of 1, so its
    // front face lies there. No frame runs before the tap, so the wobble is still the one computed
    // above.
    const glm::vec3 expected = ray.GetPoint((20 - ray.origin.z) / ray.direction.z);
    Wall({expected.x, expected.y, 20.5f}, {0.2f, 0.2f, 1});
    world.GetSystem<engine::PhysicsSystem>();
    engine::Physics::SyncTransforms(world);
    tap->OnDown(centre);
    ASSERT_EQ(receiver.taps.size(), 1u);
    EXPECT_NEAR(receiver.taps[0].second.z, 20, 1e-3f);
    EXPECT_NEAR(receiver.taps[0].second.x, expected.x, 1e-3f);
    EXPECT_NEAR(receiver.taps[0].second.y, expected.y, 1e-3f);
}

TEST_F(TapToWorld, EmptySkyAimsAHundredUnitsAlongTheRay) {
    receiver.stats = {0, 0};
    tap->OnDown({540, 960, 0});
    ASSERT_EQ(receiver.taps.size(), 1u);
    const engine::Ray ray = camera->ScreenPointToRay({540, 960});
    // The distance is measured from the ray's origin, which need not be the camera's own position.
    EXPECT_NEAR(glm::length(receiver.taps[0].second - ray.origin), 100, 1e-3f);
}

TEST_F(TapToWorld, HoldingWhileTheWeaponCanFireSettlesTheAimButNotWhileItReloads) {
    receiver.ready = false;
    tap->OnDown({540, 960, 0});
    // Sixteen frames are one second, twice the settle time, so a timer that ran during the reload
    // would show up clearly.
    for (int i = 0; i < 16; ++i) {
        Frame();
        tap->OnHold({540, 960, 0});
    }
    EXPECT_FLOAT_EQ(tap->holdTimer(), 0);
    receiver.ready = true;
    // The same press goes on, without a new down. Eight frames reach 0.5 and the other eight must
    // not add to it.
    for (int i = 0; i < 16; ++i) {
        Frame();
        tap->OnHold({540, 960, 0});
    }
    EXPECT_FLOAT_EQ(tap->holdTimer(), 0.5f);  // capped at the settle time
    EXPECT_EQ(tap->AimError(), glm::vec3(0));
    EXPECT_EQ(holds.back(), glm::vec3(540, 960, 0));
}

TEST_F(TapToWorld, PausedPressesAreIgnoredAndAStrayReleaseOnlyTellsTheBus) {
    world.time.SetTimeScale(0);
    tap->OnDown({1, 2, 0});
    tap->OnHold({1, 2, 0});
    tap->OnUp({1, 2, 0});
    EXPECT_TRUE(receiver.taps.empty());
    EXPECT_TRUE(downs.empty() && holds.empty() && ups.empty());
    world.time.SetTimeScale(1);
    // The down made during the pause started no press, so this release has nothing to end on the
    // weapon's side.
    tap->OnUp({1, 2, 0});
    EXPECT_TRUE(receiver.taps.empty());
    EXPECT_EQ(ups.size(), 1u);
}

TEST_F(TapToWorld, DisablingControlReleasesARunningPressOnce) {
    receiver.stats = {0, 0};
    tap->OnDown({540, 960, 0});
    // Sends the release to the weapon by itself, so that a held trigger does not stay down while
    // control is off.
    tap->DisableControl();
    ASSERT_EQ(receiver.taps.size(), 2u);
    EXPECT_EQ(receiver.taps[1].first, 'u');
    tap->OnUp({540, 960, 0});  // the real release comes later and is ignored
    // Refused while control is off, and it starts no press, which is why the release after
    // EnableControl is ignored too.
    tap->OnDown({540, 960, 0});
    EXPECT_EQ(receiver.taps.size(), 2u);
    tap->EnableControl();
    tap->OnUp({540, 960, 0});  // no press began while enabled
    EXPECT_EQ(receiver.taps.size(), 2u);
}

}  // namespace
