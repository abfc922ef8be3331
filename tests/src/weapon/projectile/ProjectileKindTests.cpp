// Each projectile kind's flight and hit rule, on the real templates fired through the handler.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/weapon/projectile/BulletProjectile.h"
#include "src/weapon/projectile/FlamethrowerProjectile.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/LobbedProjectile.h"
#include "src/weapon/projectile/ProjectileHandler.h"
#include "src/weapon/projectile/ProjectileTypes.h"
#include "src/weapon/projectile/StickyBomb.h"
#include "tests/src/target/CombatWorld.h"

using namespace Projectile;

namespace {

// Fires single projectiles through the handler at entities built from sphere pieces, then steps
// the world and reads the damage, the projectile's own counters and the pool. Fire returns the
// projectile as its concrete type, and the tests go on reading it after it has gone back to the
// pool.
class Kinds : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProjectileTypes(engine::TypeRegistry::Global());
        // This count is static and outlives a fixture, so bombs of an earlier test could otherwise
        // use up the audible slots of the next one.
        StickyBomb::soundSourcesPresent = 0;
        pool = &arena.world.CreateGameObject("Pool").AddComponent<GameObjectPool>();
        auto& go = arena.world.CreateGameObject("ProjectileHandler");
        go.SetActive(false);
        handler = &go.AddComponent<ProjectileHandler>();
        for (const char* name : {"Bullet", "Rocket", "Arrow", "StickyBomb", "OrganicProjectile", "Flame", "Meteor"})
            handler->pfProjectiles.push_back(engine::Assets::GetPrefab(std::string("projectiles/") + name));
        go.SetActive(true);
    }
    // An entity of `health` with sphere pieces at the given points.
    Target::BaseEntity& Entity(std::initializer_list<glm::vec3> pieces, int health = 1000, float radius = 0.5f) {
        auto& go = arena.world.CreateGameObject("Target");
        auto& entity = go.AddComponent<Target::BaseEntity>();
        entity.maxHealth = entity.currentHealth = health;
        for (const glm::vec3& p : pieces) {
            auto& piece = arena.world.CreateGameObject("Piece", &go.transform());
            piece.transform().SetPosition(p);
            piece.AddComponent<engine::SphereCollider>().radius = radius;
            piece.AddComponent<Target::DamageableBodyPiece>();
        }
        // One counter serves all entities of a test, so with two targets a value of 2 stands for
        // the sum over both, not for two hits on one.
        entity.OnDamage.Add(this, [this](Target::BaseEntity*) { ++damageEvents; });
        return entity;
    }
    ProjectileArgs Args(ProjectileKey key, int damage, float speed = 40, float splash = 0) const {
        ProjectileArgs a;
        a.projectileKey = key;
        a.baseDamage = damage;
        a.speed = speed;
        a.splashRadius = splash;
        return a;
    }
    // Gives null when nothing was fired or the last projectile is of another kind, so a test that
    // asserts on the result also checks that the key leads to the right class.
    template <class T>
    T* Fire(ProjectileKey key, const glm::vec3& from, const glm::vec3& to, int damage, float speed = 40,
            float splash = 0) {
        handler->FireAt(from, to, Args(key, damage, speed, splash));
        return dynamic_cast<T*>(handler->lastFired());
    }
    static int Lost(const Target::BaseEntity& e) { return e.maxHealth - e.currentHealth; }

    combattest::CombatWorld arena{false};
    GameObjectPool* pool = nullptr;
    ProjectileHandler* handler = nullptr;
    int damageEvents = 0;
};

}  // namespace

TEST_F(Kinds, BulletsPassThroughLivingTargetsUpToTheirPenetrationCount) {
    struct Case {
        int maxPen;
        bool firstTagged;
        bool firstDead;
        std::vector<bool> hit;
    };
    for (const Case& c : {Case{3, false, false, {true, true, true, false}},  // through two, stops in the third
                          Case{3, true, false, {true, false, false, false}},  // "NoProjPen" stops it at once
                          Case{1, false, true, {false, true, false, false}}}) {  // a dead body is no stop
        std::vector<Target::BaseEntity*> row;
        // The four targets stand at z = 5, 8, 11 and 14 on the line of fire, each with a radius of
        // 0.5.
        for (int i = 0; i < 4; ++i) row.push_back(&Entity({{0, 1, 5.f + 3 * float(i)}}));
        // The tag goes on the piece that carries the collider, not on the entity above it.
        if (c.firstTagged) row[0]->transform().GetChild(0).gameObject().tag = "NoProjPen";
        if (c.firstDead) row[0]->TakeDamage(1000, 1, nullptr, Target::BodyPiece::NONE);
        arena.Run(0.05f);
        auto* bullet = Fire<BulletProjectile>(ProjectileKey::GUN, {0, 1, 0}, {0, 1, 30}, 10);
        ASSERT_NE(bullet, nullptr);
        // Set after the launch but before a frame runs, so it holds for the whole flight.
        bullet->maxPenCount = c.maxPen;
        arena.Run(1);
        for (std::size_t i = 0; i < row.size(); ++i) {
            // The dead target lost its 1000 health before the shot, so its loss says nothing about
            // the bullet.
            if (c.firstDead && i == 0) continue;
            EXPECT_EQ(Lost(*row[i]), c.hit[i] ? 10 : 0) << "pen " << c.maxPen << " target " << i;
        }
        for (auto* e : row) engine::Destroy(e->gameObject());
        arena.Run(2);  // the bullet goes back
    }
}

TEST_F(Kinds, ABulletCrossingTwoPiecesOfOneTargetDamagesItOnce) {
    // The spheres cover z = 4.5 to 5.5 and 5.7 to 6.7. They do not overlap, so the bullet leaves
    // the first piece before it meets the second.
    auto& target = Entity({{0, 1, 5}, {0, 1, 6.2f}});
    arena.Run(0.05f);
    auto* bullet = Fire<BulletProjectile>(ProjectileKey::GUN, {0, 1, 0}, {0, 1, 30}, 10);
    // A count of 5 leaves room for both pieces, so the single hit cannot come from the bullet
    // stopping at the first one.
    bullet->maxPenCount = 5;
    arena.Run(1);
    EXPECT_EQ(Lost(target), 10);
    EXPECT_EQ(damageEvents, 1);
}

// The plate's surface lies exactly where a frame's flight ends (4 units at 40 units per second): the
// bullet must not slip through it from there.
TEST_F(Kinds, AboutThreeInTenBulletsGlanceOffShields) {
    auto& shield = Entity({}, 1000000);
    auto& plate = arena.world.CreateGameObject("Plate", &shield.transform());
    plate.layer = engine::Layer::Shield;
    plate.transform().SetPosition({0, 1, 5});
    plate.AddComponent<engine::SphereCollider>().radius = 1;
    plate.AddComponent<Target::DamageableBodyPiece>();
    arena.Run(0.05f);
    constexpr int kShots = 300;
    int glanced = 0;
    for (int i = 0; i < kShots; ++i) {
        const int before = shield.currentHealth;
        auto* bullet = Fire<BulletProjectile>(ProjectileKey::GUN, {0, 1, 0}, {0, 1, 10}, 10);
        arena.Run(0.2f);
        // Shots start out along +z, so a negative z direction means this bullet was turned back by
        // the plate.
        if (bullet->movementDir().z < 0) {
            ++glanced;
            EXPECT_EQ(shield.currentHealth, before);  // a glance deals nothing
        } else {
            EXPECT_EQ(before - shield.currentHealth, 10);
        }
        arena.Run(1.1f);
    }
    // At three in ten, 300 shots give about 90 glances with a standard deviation near 8. The
    // bounds of 60 and 120 lie almost four deviations away, so chance rarely breaks the test.
    EXPECT_GT(glanced, kShots * 2 / 10);
    EXPECT_LT(glanced, kShots * 4 / 10);
}

TEST_F(Kinds, ArrowsFlyStraightUnderFiveUnitsAndArcBeyond) {
    // One distance on each side of the limit of 5 units.
    for (const float distance : {4.f, 6.f}) {
        auto* arrow = Fire<ArrowProjectile>(ProjectileKey::ARROW, {0, 1, 0}, {0, 1, distance}, 10, 10);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->goesStraight(), distance < 5);
        float highest = 1;
        for (int i = 0; i < 40; ++i) {
            // Forty frames are 0.67 s. At 10 units per second the 6 unit shot needs about 0.6 s,
            // so the top of its arc falls within the loop.
            arena.world.RunFrame(1.f / 60);
            highest = std::max(highest, arrow->transform().position().y);
        }
        if (distance < 5) {
            EXPECT_NEAR(highest, 1, 1e-3f);
        } else {
            EXPECT_GT(highest, 1.5f);
        }
        arena.Run(6);
    }
}

TEST_F(Kinds, ARocketThatHitsNothingExplodesBelowItsTargetAtOnePointTwo) {
    auto* rocket = Fire<RocketProjectile>(ProjectileKey::ROCKET, {0, 1, 0}, {0, 5, 10}, 50, 20, 3);
    ASSERT_NE(rocket, nullptr);
    const float amplitude = rocket->movementAmplitude;
    glm::vec3 where{0};
    // The position is taken after every frame up to and including the one with the explosion, so
    // it holds the place where the rocket went off.
    for (int i = 0; i < 120 && rocket->explosions() == 0; ++i) {
        arena.world.RunFrame(1.f / 60);
        where = rocket->transform().position();
    }
    ASSERT_EQ(rocket->explosions(), 1);
    EXPECT_NEAR(where.z, 10, 1e-3f);
    // 0.588 is -sin(1.2π): at 1.2 of its path the rocket's sine has swung below the line to the
    // target. The tolerance leaves room for it to pass 1.2 by part of a step.
    EXPECT_NEAR(where.y, 5 - 0.588f * amplitude, 0.1f * amplitude);
    arena.Run(1.2f);
    EXPECT_EQ(pool->IdleCount(*handler->TemplateFor(ProjectileKey::ROCKET)), 1u);
}

TEST_F(Kinds, ARocketHittingATargetOfSeveralPiecesDamagesItOnce) {
    // The three pieces overlap and all lie within the splash radius of 4, as does the bystander 2
    // units to the side.
    auto& target = Entity({{0, 1, 8}, {0.6f, 1, 8}, {-0.6f, 1, 8}});
    auto& bystander = Entity({{2, 1, 8}});
    arena.Run(0.05f);
    auto* rocket = Fire<RocketProjectile>(ProjectileKey::ROCKET, {0, 1, 0}, {0, 1, 8}, 100, 20, 4);
    arena.Run(1.5f);
    EXPECT_EQ(rocket->explosions(), 1);
    EXPECT_GT(Lost(target), 50);
    // Damage counted per piece would add up to more than 100, since a single hit already takes
    // more than 50.
    EXPECT_LE(Lost(target), 100);
    EXPECT_GT(Lost(bystander), 0);
    EXPECT_EQ(damageEvents, 2);  // one hit each
}

TEST_F(Kinds, AStickyBombClingsTicksFasterWarnsAndExplodesOnce) {
    auto& target = Entity({{0, 1, 6}}, 1000, 1);
    arena.Run(0.05f);
    auto* bomb = Fire<StickyBomb>(ProjectileKey::STICKY_BOMB, {0, 1, 0}, {0, 1, 6}, 100, 15, 3);
    ASSERT_NE(bomb, nullptr);
    // Steps frame by frame so that the timings below start at the moment the bomb arms; the limit
    // of 120 frames keeps a miss from looping for good.
    for (int i = 0; i < 120 && !bomb->isArmed(); ++i) arena.world.RunFrame(1.f / 60);
    ASSERT_TRUE(bomb->isArmed());
    // The parent is the piece that was hit, not the entity, so the bomb follows that piece when it
    // moves.
    EXPECT_EQ(bomb->transform().parent(), &target.transform().GetChild(0));
    arena.Run(1);
    const int earlyTicks = bomb->ticks();
    EXPECT_FALSE(bomb->showsWarning());
    arena.Run(1.2f);
    EXPECT_TRUE(bomb->showsWarning());
    const int lateTicks = bomb->ticks() - earlyTicks;
    EXPECT_GT(lateTicks, earlyTicks);  // the second stretch is no longer but ticks more
    EXPECT_EQ(bomb->explosions(), 0);
    // Brings the time since arming to 3.2 s, just past the three second fuse.
    arena.Run(1);
    EXPECT_EQ(bomb->explosions(), 1);
    EXPECT_GT(Lost(target), 0);
    EXPECT_EQ(damageEvents, 1);
    // The bomb goes back a second after exploding. Its explosion count is still readable then and
    // must not have grown.
    arena.Run(1.2f);
    EXPECT_EQ(bomb->explosions(), 1);
    EXPECT_FALSE(bomb->gameObject().activeSelf());
    EXPECT_EQ(pool->IdleCount(*handler->TemplateFor(ProjectileKey::STICKY_BOMB)), 1u);
}

TEST_F(Kinds, AStickyBombThatStuckToAHalfSizeHeadComesBackFromThePoolAtItsOwnSize) {
    // The size of an enemy's head piece: a unit sphere scaled by a half.
    auto& target = Entity({{0, 1, 6}}, 1000000, 1);
    target.transform().GetChild(0).SetLocalScale(glm::vec3(0.5f));
    arena.Run(0.05f);
    StickyBomb* first = nullptr;
    // The first round uses a new bomb, so only the later ones can show a size left over from the
    // round before.
    for (int round = 0; round < 3; ++round) {
        auto* bomb = Fire<StickyBomb>(ProjectileKey::STICKY_BOMB, {0, 1, 0}, {0, 1, 6}, 1, 15, 3);
        ASSERT_NE(bomb, nullptr);
        if (first == nullptr) first = bomb;
        EXPECT_EQ(bomb, first) << "the pool hands the same bomb out again";
        // Under a parent scaled by 0.5, a world size of 1 means a local scale of 2. A bomb that
        // kept this 2 after leaving the piece would come back twice as large, so the world size is
        // checked at every launch.
        EXPECT_NEAR(bomb->transform().lossyScale().x, 1, 1e-4f) << "round " << round;
        for (int i = 0; i < 120 && !bomb->isArmed(); ++i) arena.world.RunFrame(1.f / 60);
        ASSERT_TRUE(bomb->isArmed()) << "round " << round;
        EXPECT_EQ(bomb->transform().parent(), &target.transform().GetChild(0));
        arena.Run(4.2f);  // explodes after 3 s, goes back 1 s later
        ASSERT_FALSE(bomb->gameObject().activeSelf());
    }
}

TEST_F(Kinds, AStickyBombMeetsAHeadItWouldStepOverBetweenTwoPhysicsSteps) {
    // 60 units a second over 6 units: t grows by 0.2 a physics step, so the bomb is sampled at t = 0.4
    // and 0.6, each 0.6 from the top of the arc, and never there, where a head-sized target waits.
    auto& target = Entity({{0, 3, 3}}, 1000, 0.25f);
    arena.Run(0.05f);
    auto* bomb = Fire<StickyBomb>(ProjectileKey::STICKY_BOMB, {0, 1, 0}, {0, 1, 6}, 100, 60, 3);
    ASSERT_NE(bomb, nullptr);
    // The case depends on this value: the arc tops out at 1 + 2 = 3, exactly the height of the
    // target halfway along the path.
    EXPECT_FLOAT_EQ(bomb->amplitude(), 2);
    for (int i = 0; i < 60 && !bomb->isArmed(); ++i) arena.world.RunFrame(1.f / 60);
    ASSERT_TRUE(bomb->isArmed());
    EXPECT_EQ(bomb->transform().parent(), &target.transform().GetChild(0));
    // Stuck where it touched the target, not inside it.
    EXPECT_NEAR(glm::distance(bomb->transform().position(), glm::vec3(0, 3, 3)), 0.25f + 0.15f, 0.02f);
    arena.Run(3.1f);
    EXPECT_EQ(bomb->explosions(), 1);
    EXPECT_GT(Lost(target), 0);
}

TEST_F(Kinds, AStickyBombOnAPoppedBalloonGoesBackWithoutExploding) {
    auto& balloon = Entity({{0, 1, 6}}, 1, 1);
    balloon.transform().GetChild(0).gameObject().tag = "Balloon";
    arena.Run(0.05f);
    auto* bomb = Fire<StickyBomb>(ProjectileKey::STICKY_BOMB, {0, 1, 0}, {0, 1, 6}, 100, 15, 3);
    for (int i = 0; i < 120 && !bomb->isArmed(); ++i) arena.world.RunFrame(1.f / 60);
    ASSERT_TRUE(bomb->isArmed());
    // The balloon has 1 health, so this pops it while the bomb is attached.
    balloon.TakeDamage(1, 1, nullptr, Target::BodyPiece::NONE);
    // Far shorter than the fuse, so the bomb can only have gone back because the balloon died.
    arena.Run(0.1f);
    EXPECT_EQ(bomb->explosions(), 0);
    EXPECT_FALSE(bomb->gameObject().activeSelf());
    // The bomb has to give up its sound slot on this path too, or popped balloons would slowly
    // silence later bombs.
    EXPECT_EQ(StickyBomb::soundSourcesPresent, 0);
}

TEST_F(Kinds, OnlyFiveStickyBombsTickAudiblyAndAFreedSlotIsTakenByALaterTick) {
    Entity({{0, 1, 6}}, 1000000, 2);
    arena.Run(0.05f);
    std::vector<StickyBomb*> bombs;
    for (int i = 0; i < 5; ++i) bombs.push_back(Fire<StickyBomb>(ProjectileKey::STICKY_BOMB, {0, 1, 0}, {0, 1, 6}, 1, 15));
    arena.Run(1.5f);
    StickyBomb* sixth = Fire<StickyBomb>(ProjectileKey::STICKY_BOMB, {0, 1, 0}, {0, 1, 6}, 1, 15);
    // The sixth bomb finds all five slots taken and must not raise the count.
    EXPECT_EQ(StickyBomb::soundSourcesPresent, 5);
    EXPECT_FALSE(sixth->audible());
    // This ends 4.7 s after the first volley. With a flight of about 0.3 s, those bombs are gone
    // by 4.3 s, while the sixth, fired 1.5 s later, does not explode before about 4.8 s.
    arena.Run(3.2f);  // the first five exploded and went back; the sixth still ticks
    EXPECT_EQ(sixth->explosions(), 0);
    EXPECT_TRUE(sixth->audible());
    EXPECT_EQ(StickyBomb::soundSourcesPresent, 1);
}

TEST_F(Kinds, AnOrganicProjectileBitesEveryQuarterSecondUntilTheTargetDiesThenLeaves) {
    auto& target = Entity({{0, 1, 6}}, 100, 1);
    arena.Run(0.05f);
    auto* organic = Fire<OrganicProjectile>(ProjectileKey::ORGANIC_PROJECTILE, {0, 1, 0}, {0, 1, 6}, 10, 15);
    ASSERT_NE(organic, nullptr);
    for (int i = 0; i < 120 && !organic->isLatched(); ++i) arena.world.RunFrame(1.f / 60);
    ASSERT_TRUE(organic->isLatched());
    // Contact alone costs nothing; the damage comes only from the bites.
    EXPECT_EQ(Lost(target), 0);
    arena.Run(0.27f);
    EXPECT_EQ(Lost(target), 10);  // first bite a quarter second after contact
    arena.Run(1.0f);
    // 1.27 s after latching, bites have come at 0.25, 0.5, 0.75, 1 and 1.25 s: five times 10.
    EXPECT_EQ(Lost(target), 50);
    arena.Run(1.5f);
    EXPECT_TRUE(target.isDead);
    // The tenth bite, at 2.5 s, uses up the 100 health. By now 2.77 s have passed, so an eleventh
    // at 2.75 s would show here.
    EXPECT_EQ(organic->bites(), 10);
    // It stays on the dead target for a while and leaves only within the next 1.1 s.
    EXPECT_TRUE(organic->gameObject().activeSelf());
    arena.Run(1.1f);
    EXPECT_FALSE(organic->gameObject().activeSelf());
    EXPECT_EQ(pool->IdleCount(*handler->TemplateFor(ProjectileKey::ORGANIC_PROJECTILE)), 1u);
}

TEST_F(Kinds, AFlameBurnsWhatItTouchesOnceAndGoesBack) {
    auto& target = Entity({{0, 1, 4}}, 1000, 1);
    arena.Run(0.05f);
    auto* flame = Fire<FlamethrowerProjectile>(ProjectileKey::FLAMETHROWER_PROJECTILE, {0, 1, 0}, {0, 1, 10}, 7, 20);
    ASSERT_NE(flame, nullptr);
    arena.Run(0.5f);
    // The flame needs about 0.1 s to cross the two unit wide sphere, which spans several physics
    // steps, yet it burns only once.
    EXPECT_EQ(Lost(target), 7);
    arena.Run(2.5f);
    EXPECT_FALSE(flame->gameObject().activeSelf());
}

TEST_F(Kinds, AMeteorExplodesAndIsDestroyedNotPooled) {
    auto& target = Entity({{0, 0.5f, 8}}, 1000, 1.5f);
    arena.Run(0.05f);
    auto* meteor = Fire<MeteorProjectile>(ProjectileKey::METEOR_PROJECTILE, {0, 10, 0}, {0, 0.5f, 8}, 100, 20, 4);
    ASSERT_NE(meteor, nullptr);
    // The raw pointer must not be used once the meteor is destroyed. This reference turns false
    // instead, which is how the end of the test tells destruction from a return to the pool.
    const engine::Ref<engine::GameObject> alive(&meteor->gameObject());
    arena.Run(1.5f);
    EXPECT_GT(Lost(target), 0);
    arena.Run(1.5f);
    EXPECT_FALSE(alive);
}
