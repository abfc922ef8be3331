#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "src/player/PlayerHealthController.h"

namespace {

TEST(PlayerHealthController, HitsCountDownAndDeathIsReportedOnce) {
    engine::World world;
    auto& player = world.CreateGameObject("Player");
    auto* health = &player.AddComponent<Player::PlayerHealthController>();
    health->maxHealth = 3;
    health->Awake();
    int hits = 0, deaths = 0;
    health->OnPlayerTakeDamage.Add(health, [&] { ++hits; });
    health->OnPlayerDead.Add(health, [&] { ++deaths; });

    health->TakeDamage(1);
    health->TakeDamage(1);
    EXPECT_FALSE(health->isDead());
    EXPECT_EQ(deaths, 0);
    health->TakeDamage(1);
    EXPECT_TRUE(health->isDead());
    health->TakeDamage(1);  // a late hit from an enemy finishing its swing
    EXPECT_EQ(hits, 4);
    EXPECT_EQ(deaths, 1);

    // The rewarded recovery refills the health directly; the next death is reported again.
    health->currentHealth = health->maxHealth;
    for (int i = 0; i < 3; ++i) health->TakeDamage(1);
    EXPECT_EQ(deaths, 2);
}

}  // namespace
