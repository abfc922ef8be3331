/*
 * Checks that projectile clones are recycled instead of being created and destroyed per shot.
 * Clones are prewarmed with GeneratePool, taken out inactive by Spawn, switched on by the caller
 * and handed back through Pool, either on the pool class or on the clone's PoolKey. The tests
 * watch the idle and created counts, the number of live engine objects and the log. Destruction
 * takes effect when a frame runs, so the tests call RunFrame before checking that an object is
 * gone, and hold it by Ref because a raw pointer would dangle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "src/weapon/projectile/BaseProjectile.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/PoolKey.h"
#include "src/weapon/projectile/ProjectileTypes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using Projectile::GameObjectPool;
using testsupport::LogCapture;

namespace {

constexpr float kStep = 0.02f;

// A scene with a pool and a live bullet template (kept inactive, as templates are).
class Pool : public ::testing::Test {
protected:
    // The world owns the pool and the bullet; the fixture only keeps pointers to them. The tests
    // rely on this pool being the current instance, since Spawn and Pool are static and take no
    // pool argument.
    void SetUp() override {
        pool = &world.CreateGameObject("Pool").AddComponent<GameObjectPool>();
        bullet = &world.CreateGameObject("Bullet");
        bullet->AddComponent<Projectile::BaseProjectile>().key = Projectile::ProjectileKey::GUN;
        bullet->SetActive(false);
    }
    // Spawns `count` clones, activates them as the projectile handler does, and returns them.
    std::vector<engine::GameObject*> Fire(int count) {
        std::vector<engine::GameObject*> shots;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* shot = GameObjectPool::Spawn(*bullet);
            // A clone comes out inactive even when it was active in its last use, so the caller
            // can set it up before switching it on.
            EXPECT_FALSE(shot->activeSelf());
            shot->SetActive(true);
            shots.push_back(shot);
        }
        return shots;
    }

    engine::World world;
    GameObjectPool* pool = nullptr;
    engine::GameObject* bullet = nullptr;
};

}  // namespace

TEST_F(Pool, SteadyFiringReusesThePrewarmedClonesWithoutGrowingOrLeaking) {
    LogCapture log;
    GameObjectPool::GeneratePool(*bullet, 4);
    EXPECT_EQ(pool->IdleCount(*bullet), 4u);
    // Taken after prewarming, so the four idle clones are part of the baseline and any later
    // difference is growth or a leak.
    const std::size_t live = engine::Object::LiveCount();

    std::set<engine::GameObject*> seen;
    for (int round = 0; round < 50; ++round) {
        // Fire(3) finishes before the loop body starts, so three clones are out at once and one
        // stays idle.
        for (engine::GameObject* shot : Fire(3)) {
            seen.insert(shot);
            shot->GetComponent<Projectile::PoolKey>()->Pool();
            EXPECT_FALSE(shot->activeSelf());
        }
        // Lets pending destruction happen, so the live count at the end reflects what was really
        // freed.
        world.RunFrame(kStep);
    }
    // An upper bound, because reuse in last-in, first-out order can serve 150 spawns with the same
    // three clones and never touch the fourth.
    EXPECT_LE(seen.size(), 4u);
    EXPECT_EQ(pool->CreatedCount(*bullet), 4);
    EXPECT_EQ(pool->IdleCount(*bullet), 4u);
    EXPECT_EQ(engine::Object::LiveCount(), live);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_TRUE(bullet->activeSelf() == false);
}

TEST_F(Pool, GrowsWithAWarningWhenEveryCloneIsOut) {
    LogCapture log;
    GameObjectPool::GeneratePool(*bullet, 2);
    // The first two come from the idle clones; the third has to be created, which gives one
    // warning naming the template.
    auto shots = Fire(3);
    EXPECT_EQ(pool->CreatedCount(*bullet), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Bullet'"));
    // A set drops duplicates, so a size of 3 proves that no clone was handed out twice.
    EXPECT_EQ(std::set<engine::GameObject*>(shots.begin(), shots.end()).size(), 3u);
    for (auto* shot : shots) GameObjectPool::Pool(shot);
    EXPECT_EQ(pool->IdleCount(*bullet), 3u);  // the pool keeps what it grew
}

TEST_F(Pool, AReturnedCloneIsKeptOnceAndDestroyedIdleClonesAreSkipped) {
    LogCapture log;
    GameObjectPool::GeneratePool(*bullet, 2);
    engine::GameObject* a = Fire(1)[0];
    GameObjectPool::Pool(a);
    GameObjectPool::Pool(a);  // a second return must not hand it out twice
    // One clone stayed idle and one came back, which makes 2; counting the second return would
    // give 3.
    EXPECT_EQ(pool->IdleCount(*bullet), 2u);
    auto shots = Fire(2);
    EXPECT_NE(shots[0], shots[1]);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);

    // Return order matters here: the last clone returned, shots[1], is the next one Spawn would
    // pick.
    for (auto* shot : shots) GameObjectPool::Pool(shot);
    const engine::Ref<engine::GameObject> top(shots[1]);  // the next to come out
    engine::Destroy(*shots[1]);
    world.RunFrame(kStep);
    EXPECT_FALSE(top);
    // The destroyed clone on top is passed over, and the one returned before it comes out.
    EXPECT_EQ(Fire(1)[0], shots[0]);
}

TEST_F(Pool, ClonesWithoutAPoolOrAKeyAreDestroyedOnReturn) {
    // Passing false leaves out the PoolKey, and without that key a returned clone is destroyed
    // rather than kept.
    engine::GameObject* unpooled = GameObjectPool::Spawn(*bullet, false);
    EXPECT_EQ(unpooled->GetComponent<Projectile::PoolKey>(), nullptr);
    const engine::Ref<engine::GameObject> keyless(unpooled);
    GameObjectPool::Pool(unpooled);

    // No GeneratePool call came first, so this clone is created on demand, but it still belongs to
    // the pool.
    engine::GameObject* orphan = Fire(1)[0];
    const engine::Ref<engine::GameObject> orphanRef(orphan);
    engine::Destroy(pool->gameObject());
    // Completes the pool's destruction, after which Instance gives null and the clone has outlived
    // its pool.
    world.RunFrame(kStep);
    EXPECT_EQ(GameObjectPool::Instance(), nullptr);
    GameObjectPool::Pool(orphan);  // the pool is gone: nothing can keep it
    world.RunFrame(kStep);
    EXPECT_FALSE(keyless);
    EXPECT_FALSE(orphanRef);
    // Returning null is accepted and does nothing.
    GameObjectPool::Pool(nullptr);
}

TEST_F(Pool, ASecondPoolRemovesItself) {
    LogCapture log;
    auto& second = world.CreateGameObject("Pool2").AddComponent<GameObjectPool>();
    // The second pool is gone after the next frame, so only this Ref may be used from then on, not
    // the reference above.
    const engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    world.RunFrame(kStep);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameObjectPool has already been created"));
    EXPECT_FALSE(secondObject);
    // The first pool stays the instance; the newcomer must not replace it or clear it on its way
    // out.
    EXPECT_EQ(GameObjectPool::Instance(), pool);
}

TEST_F(Pool, ContentTemplatesArePooledLikeLiveOnes) {
    // The prefab names its component as text, so the type has to be registered before the file is
    // loaded.
    Projectile::RegisterProjectileTypes(engine::TypeRegistry::Global());
    testsupport::TempDir content;
    std::filesystem::create_directories(content.path() / "prefabs/projectiles");
    testsupport::WriteFile(content.path() / "prefabs/projectiles/rocket.json",
                           R"({"name": "Rocket", "components": [{"type": "BaseProjectile", "key": "ROCKET",
                                "extraBoxDamage": 2}]})");
    // The content root is shared by the whole process, so the old one is kept and put back at the
    // end.
    const std::filesystem::path previousRoot = engine::Assets::ContentRoot();
    engine::Assets::SetContentRoot(content.path());
    const engine::PrefabRef rocket = engine::Assets::GetPrefab("projectiles/rocket");
    ASSERT_TRUE(rocket);

    GameObjectPool::GeneratePool(world, rocket, 2);
    engine::GameObject* shot = GameObjectPool::Spawn(world, rocket);
    ASSERT_NE(shot, nullptr);
    auto* projectile = shot->GetComponent<Projectile::BaseProjectile>();
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->key, Projectile::ProjectileKey::ROCKET);
    EXPECT_EQ(projectile->extraBoxDamage, 2);
    // Counts are kept per template object, which the prefab reference yields for this world. The
    // total is still 2 because the spawn used a prewarmed clone.
    EXPECT_EQ(pool->CreatedCount(*rocket.Template(world)), 2);

    LogCapture log;
    // An empty reference has no template to clone: Spawn logs an error and returns null, so
    // callers must check the result.
    EXPECT_EQ(GameObjectPool::Spawn(world, engine::PrefabRef{}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "template is missing"));
    engine::Assets::SetContentRoot(previousRoot);
}
