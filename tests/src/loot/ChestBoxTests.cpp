/*
 * Drives a chest through its damage entry point and checks that it opens after a number of hits
 * rather than an amount of damage, what it reports, and which colour its body shows. The fixture
 * builds a world with one brown chest and counts two bus signals and the chest's own death
 * callback. The tests call TakeDamage directly, so no collision is needed to land a hit.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "src/core/GameSignals.h"
#include "src/loot/ChestBox.h"
#include "src/weapon/projectile/BaseProjectile.h"

namespace {

struct ChestFixture : ::testing::Test {
    engine::World world;
    Signals::GameSignals signals;
    Target::ChestBox* chest = nullptr;
    engine::MeshRenderer* body = nullptr;
    int hits = 0, breaks = 0, deaths = 0;

    ChestFixture() {
        auto& go = world.CreateGameObject("Chest");
        body = &go.AddComponent<engine::MeshRenderer>();
        body->material.color = {0.55f, 0.35f, 0.15f, 1};
        chest = &go.AddComponent<Target::ChestBox>();
        chest->maxHealth = 5;
        chest->hitMaterial.color = {1, 1, 1, 1};
        chest->deadMaterial.color = {0.2f, 0.2f, 0.2f, 1};
        // The bus is handed over before Awake, and the renderer already has its brown by then; the
        // flash test expects that same brown back.
        chest->Init(signals);
        chest->Awake();
        signals.OnChestBoxTakeDamage.Add(this, [this](Target::BaseEntity*) { ++hits; });
        signals.OnChestBoxDie.Add(this, [this](Target::BaseEntity*) { ++breaks; });
        chest->OnDead.Add(this, [this](Target::BaseEntity*) { ++deaths; });
    }
    engine::GameObject& Projectile(int extraBoxDamage) {
        auto& go = world.CreateGameObject("Bullet");
        go.AddComponent<Projectile::BaseProjectile>().extraBoxDamage = extraBoxDamage;
        return go;
    }
};

TEST_F(ChestFixture, CountsHitsNotDamage) {
    struct Case {
        int extraBoxDamage;
        int hitsToBreak;
    };
    // With 5 health a hit takes 1 plus the bullet's extra damage: 0 extra needs 5 hits, 1 extra
    // goes 5, 3, 1, -1 in 3 hits, 4 extra opens it at once.
    for (Case c : {Case{0, 5}, Case{1, 3}, Case{4, 1}}) {
        SCOPED_TRACE(c.extraBoxDamage);
        // The same chest serves the three cases, so flag, health and counters are reset by hand.
        chest->isDead = false;
        chest->currentHealth = chest->maxHealth;
        hits = breaks = deaths = 0;
        auto& bullet = Projectile(c.extraBoxDamage);
        // Stops one hit short of breaking. If the 9999 counted, the first of these hits would
        // already open the chest.
        for (int i = 1; i < c.hitsToBreak; ++i) chest->TakeDamage(9999, 2, &bullet, Target::BodyPiece::NONE);
        EXPECT_FALSE(chest->isDead);
        chest->TakeDamage(1, 1, &bullet, Target::BodyPiece::NONE);
        EXPECT_TRUE(chest->isDead);
        EXPECT_EQ(hits, c.hitsToBreak);
        EXPECT_EQ(breaks, 1);
        EXPECT_EQ(deaths, 1);
    }
}

TEST_F(ChestFixture, FlashesOnAHitAndAnOpenCrateTakesNoMoreHits) {
    auto& bullet = Projectile(0);
    chest->TakeDamage(10, 1, &bullet, Target::BodyPiece::NONE);
    EXPECT_EQ(body->material.color, chest->hitMaterial.color);
    // Ten frames are about 0.17 s, by which time the flash must have ended.
    for (int i = 0; i < 10; ++i) world.RunFrame(1.f / 60);
    EXPECT_EQ(body->material.color, glm::vec4(0.55f, 0.35f, 0.15f, 1));

    // A null source still counts as a plain hit: one hit above plus these four make the 5 of
    // maxHealth.
    for (int i = 0; i < 4; ++i) chest->TakeDamage(10, 1, nullptr, Target::BodyPiece::NONE);
    ASSERT_TRUE(chest->isDead);
    EXPECT_EQ(body->material.color, chest->deadMaterial.color);
    // The sixth hit lands on an open chest, so both counters must stay where they were.
    chest->TakeDamage(10, 1, &bullet, Target::BodyPiece::NONE);
    EXPECT_EQ(hits, 5);
    EXPECT_EQ(breaks, 1);
}

}  // namespace
