// The projectile handler on the real projectile templates: every FireAt variant, the refusals, a
// missing template, the warm-up counts and steady firing without leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/weapon/projectile/BulletProjectile.h"
#include "src/weapon/projectile/ChargeGunParticleEffect.h"
#include "src/weapon/projectile/GameObjectPool.h"
#include "src/weapon/projectile/ProjectileHandler.h"
#include "src/weapon/projectile/ProjectileTypes.h"
#include "tests/src/target/CombatWorld.h"
#include "tests/support/LogCapture.h"

using Projectile::BulletProjectile;
using Projectile::GameObjectPool;
using Projectile::ProjectileArgs;
using Projectile::ProjectileKey;
using testsupport::LogCapture;

namespace {

// Counts the error lines that contain the fragment: the whole && condition converts to 0 or 1
// before it is added. A count is needed, not a yes or no, because the tests also check how often a
// message appears.
int Lines(const LogCapture& log, std::string_view fragment) {
    int n = 0;
    for (const auto& l : log.lines) n += l.level == engine::LogLevel::Error && l.text.find(fragment) != std::string::npos;
    return n;
}

// Gives each test a fresh world with a pool, a handler holding four real templates and two
// muzzles. Tests fire through the handler, then read the result from the live bullets, the pool's
// counts, the target's health or the captured log.
class Handler : public ::testing::Test {
protected:
    void SetUp() override {
        Projectile::RegisterProjectileTypes(engine::TypeRegistry::Global());
        pool = &arena.world.CreateGameObject("Pool").AddComponent<GameObjectPool>();
        auto& go = arena.world.CreateGameObject("ProjectileHandler");
        // The object stays inactive until its template list is filled, so switching it on below
        // happens with all four templates in place.
        go.SetActive(false);
        handler = &go.AddComponent<Projectile::ProjectileHandler>();
        // ARROW is left out of this list on purpose of no other test here: the missing-template
        // test needs a key that has no template.
        for (const char* name : {"Bullet", "Rocket", "EnergyOrb1", "StickyBomb"})
            handler->pfProjectiles.push_back(engine::Assets::GetPrefab(std::string("projectiles/") + name));
        go.SetActive(true);
        for (int i = 0; i < 2; ++i) {
            muzzles[std::size_t(i)] = &arena.world.CreateGameObject("Muzzle").transform();
            // Muzzle 0 stands at x = -1 and muzzle 1 at x = 1, so a bullet's start position tells
            // which one it came from.
            muzzles[std::size_t(i)]->SetPosition({float(i) * 2 - 1, 1, 0});
        }
    }
    ProjectileArgs Args(int amount, int damage = 100, ProjectileKey key = ProjectileKey::GUN) const {
        ProjectileArgs a;
        a.projectileKey = key;
        a.baseDamage = damage;
        a.projectileAmount = amount;
        a.speed = 60;
        return a;
    }
    // Live bullets by where they stand now (right after a FireAt: their muzzle).
    std::vector<BulletProjectile*> Flying() {
        // The tests use only the number of bullets and their positions, so they do not depend on
        // the order of the search.
        std::vector<BulletProjectile*> out;
        for (auto* b : arena.world.FindObjectsOfType<BulletProjectile>()) out.push_back(b);
        return out;
    }
    // A target 10 units ahead with one piece; returns its entity.
    Target::BaseEntity& Target(float x = 0) {
        // The health of 100000 is far above the damage any case deals, so the target lives through
        // every shot and the loss can be read as a plain difference.
        auto& go = arena.world.CreateGameObject("Target");
        auto& entity = go.AddComponent<Target::BaseEntity>();
        entity.maxHealth = entity.currentHealth = 100000;
        auto& piece = arena.world.CreateGameObject("Piece", &go.transform());
        piece.transform().SetPosition({x, 1, 10});
        piece.AddComponent<engine::SphereCollider>().radius = 1.5f;
        piece.AddComponent<Target::DamageableBodyPiece>();
        return entity;
    }

    combattest::CombatWorld arena{false};
    GameObjectPool* pool = nullptr;
    Projectile::ProjectileHandler* handler = nullptr;
    std::array<engine::Transform*, 2> muzzles{};
};

}  // namespace

TEST_F(Handler, ProjectileIUsesMuzzleIModuloTheList) {
    // Three projectiles over two muzzles: indices 0 and 2 take muzzle 0 and index 1 takes muzzle
    // 1, hence two matches below.
    handler->FireAt(std::span<engine::Transform* const>(muzzles), glm::vec3(0, 1, 10), Args(3));
    auto shots = Flying();
    ASSERT_EQ(shots.size(), 3u);
    // The exact comparison works only because no frame has run since the shot; after one the
    // bullets would have left their muzzles.
    const auto atFirst = std::count_if(shots.begin(), shots.end(), [&](BulletProjectile* b) {
        return b->transform().position() == muzzles[0]->position();
    });
    EXPECT_EQ(atFirst, 2);
    for (auto* b : shots) EXPECT_TRUE(b->hasFired());
}

TEST_F(Handler, ListVariantsRefuseShortListsWithTheFixedLineAndFireNothing) {
    const std::array<glm::vec3, 2> points{glm::vec3(0, 1, 10), glm::vec3(1, 1, 10)};
    const std::array<glm::vec3, 3> three{glm::vec3(0, 1, 10), glm::vec3(1, 1, 10), glm::vec3(2, 1, 10)};
    LogCapture log;
    // Each refused call has one list of two for three projectiles: first the muzzles are short,
    // then the target points. Both must log the same line, which makes two.
    handler->FireAt(std::span<engine::Transform* const>(muzzles), std::span<const glm::vec3>(three), Args(3));
    EXPECT_TRUE(Flying().empty());
    handler->FireAt(std::span<const glm::vec3>(three), std::span<const glm::vec3>(points), Args(3));
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(Lines(log, "Invalid Handle me"), 2);

    // With both lists as long as the projectile count, the same variant fires, so the refusals
    // above were about length alone.
    handler->FireAt(std::span<const glm::vec3>(three), std::span<const glm::vec3>(three), Args(3));
    EXPECT_EQ(Flying().size(), 3u);
}

TEST_F(Handler, DamagePerProjectileLandsOnTheTarget) {
    struct Case {
        int amount, damage, extra;
        int eachDeals;
    };
    // 5 × 100 → 20 each; 3 × 100 → 33 each (the remainder is lost); extra damage joins the shot first.
    for (const Case c : {Case{5, 100, 0, 20}, Case{3, 100, 0, 33}, Case{2, 100, 20, 60}}) {
        Target::BaseEntity& target = Target();
        arena.Run(0.05f);
        if (c.extra == 0) {
            handler->FireAt(glm::vec3(0, 1, 0), glm::vec3(0, 1, 10), Args(c.amount, c.damage));
        } else {
            // The extra is added before the division: (100 + 20) / 2 = 60 for each of the two
            // shots. The last argument is the scale, checked on the last projectile fired.
            handler->FireAt(std::span<engine::Transform* const>(muzzles), glm::vec3(0, 1, 10), Args(c.amount, c.damage),
                            c.extra, 0.5f);
            EXPECT_EQ(handler->lastFired()->transform().localScale(), glm::vec3(0.5f));
        }
        // Ten units at 60 units per second take about 0.17 s, so every shot has landed by the time
        // the health is read.
        arena.Run(0.5f);
        EXPECT_EQ(target.maxHealth - target.currentHealth, c.amount * c.eachDeals) << c.amount << " " << c.damage;
        // The next case puts its target in the same place, so this one must go or it would take
        // those shots too.
        engine::Destroy(target.gameObject());
    }
}

TEST_F(Handler, TheChargeOrbTakesItsColourProgress) {
    handler->FireAt_ChargeOrb(std::span<engine::Transform* const>(muzzles), glm::vec3(0, 1, 10),
                              Args(1, 10, ProjectileKey::ENERGY_ORB_1), 0, 1, 0.8f);
    auto* effect = handler->lastFired()->gameObject().GetComponentInChildren<Projectile::ChargeGunParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->colorProgress, 0.8f);
    EXPECT_EQ(effect->CurrentColor(), effect->colors[2]);  // trunc(0.8 × 3)
}

TEST_F(Handler, AKeyWithoutATemplateIsReportedOnceByNameAndLaunchesNothing) {
    LogCapture log;
    // Three calls for two projectiles each would give up to six failures, yet one line is
    // expected.
    for (int i = 0; i < 3; ++i) handler->FireAt(glm::vec3(0), glm::vec3(0, 0, 10), Args(2, 10, ProjectileKey::ARROW));
    EXPECT_EQ(Lines(log, "no projectile template for key ARROW"), 1);
    EXPECT_EQ(handler->lastFired(), nullptr);
}

TEST_F(Handler, WarmUpGeneratesSixSecondsOfFireAndFourRockets) {
    handler->WarmUp(ProjectileKey::GUN, 0.5f, 2, ProjectileKey::ROCKET);
    EXPECT_EQ(pool->IdleCount(*handler->TemplateFor(ProjectileKey::GUN)), 24u);  // trunc(6 / 0.5 × 2)
    EXPECT_EQ(pool->IdleCount(*handler->TemplateFor(ProjectileKey::ROCKET)), 4u);
    EXPECT_EQ(pool->IdleCount(*handler->TemplateFor(ProjectileKey::STICKY_BOMB)), 0u);
    // No cooldown (the bow, paced by its draw): one shot a second.
    handler->WarmUp(ProjectileKey::GUN, 0, 2, ProjectileKey::NONE);
    // The second warm-up adds its 6 × 2 = 12 bullets to the 24 already idle instead of counting
    // them towards its goal.
    EXPECT_EQ(pool->IdleCount(*handler->TemplateFor(ProjectileKey::GUN)), 24u + 12u);
}

TEST_F(Handler, SteadyFireRecyclesTheWarmedBulletsAndLeaksNothing) {
    Target();
    handler->WarmUp(ProjectileKey::GUN, 0.125f, 1, ProjectileKey::NONE);  // 48 bullets
    engine::GameObject* bullet = handler->TemplateFor(ProjectileKey::GUN);
    arena.Run(0.1f);
    std::size_t live = 0;
    for (int shot = 0; shot < 200; ++shot) {
        handler->FireAt(glm::vec3(0, 1, 0), glm::vec3(0, 1, 10), Args(1, 1));
        arena.Run(0.1f);
        // This is the 51st shot, more than the 48 warmed bullets, so at least one has been reused
        // by now and the count reflects steady firing.
        if (shot == 50) live = engine::Object::LiveCount();
    }
    arena.Run(2);
    // Still 48 after 200 shots: the pool never had to create a bullet beyond the warmed ones.
    EXPECT_EQ(pool->CreatedCount(*bullet), 48);
    EXPECT_EQ(pool->IdleCount(*bullet), 48u);  // every bullet came back
    EXPECT_LE(engine::Object::LiveCount(), live);
}
