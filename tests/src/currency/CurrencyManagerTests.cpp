// Kill and head-shot drops thrown onto the floor as pickups, and their collection at the end of a stage.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "src/currency/CurrencyManager.h"
#include "src/progression/GameData.h"
#include "src/target/DamageableBodyPiece.h"
#include "tests/src/target/CombatWorld.h"
#include "tests/support/LogCapture.h"

using combattest::CombatWorld;

namespace {

// Arena plus a currency manager wired to it, with or without a floor beneath.
struct Drops {
    explicit Drops(bool withFloor = true) : arena(withFloor) {
        auto& go = arena.world.CreateGameObject("CurrencyManager");
        // The object stays inactive while the templates are assigned, so the manager first becomes
        // active with both of them set.
        go.SetActive(false);
        manager = &go.AddComponent<Manager::CurrencyManager>();
        manager->pfMoney = engine::Assets::GetPrefab("pickups/Coin");
        manager->pfStar = engine::Assets::GetPrefab("pickups/Star");
        go.SetActive(true);
        manager->Init(data, arena.signals);
    }
    // A hit worth the full maxHealth kills a fresh enemy at once, and BodyPiece::NONE keeps it
    // from naming the head. The enemy is returned so that a test can compare its drop counts with
    // what was thrown.
    Target::Enemy& Kill(const char* kind, const glm::vec3& at) {
        Target::Enemy* enemy = arena.Spawn(std::string("enemies/") + kind, at);
        enemy->TakeDamage(enemy->maxHealth, 1, nullptr, Target::BodyPiece::NONE);
        return *enemy;
    }
    // Declared before the arena so that it is destroyed after it: the manager lives in the arena's
    // world and was given a reference to this data in Init.
    Data::GameData data;
    CombatWorld arena;
    Manager::CurrencyManager* manager = nullptr;
};

}  // namespace

TEST(CurrencyDrops, AKillThrowsItsMoneyAndStarsOnTheFloorTheFrameAfter) {
    Drops d;
    d.arena.Run(0.05f);
    Target::Enemy& trex = d.Kill("TRex", {0, 0, 10});
    // The killing hit itself throws nothing. The lists fill during the next frame, so code that
    // reads them straight after a kill sees them empty.
    EXPECT_TRUE(d.manager->spawnedCurrencies().empty());
    d.arena.world.RunFrame(CombatWorld::kFrame);
    ASSERT_EQ(d.manager->spawnedCurrencies().size(), std::size_t(trex.dropMoneyCount));
    ASSERT_EQ(d.manager->spawnedStars().size(), std::size_t(trex.dropStarCount));
    d.arena.Run(1.1f);
    for (const auto& coin : d.manager->spawnedCurrencies()) {
        const glm::vec3 p = coin->transform().position();
        EXPECT_NEAR(p.y, 0, 1e-3f);  // on the floor
        // The distance is measured in the floor plane from the enemy's place at z = 10, hence p.z
        // - 10. The limit is a radius of 3 with a little tolerance.
        EXPECT_LE(std::hypot(p.x, p.z - 10), 3.01f);
    }
    EXPECT_EQ(d.data.currency, 0);  // nothing is credited before the collection
}

TEST(CurrencyDrops, OverAPitPickupsLandAtTheirSpawnHeight) {
    Drops d(false);
    d.arena.Run(0.05f);
    // Without a floor the offset is 0, so a pickup thrown from y = 2 ends at y = 2 instead of
    // falling without end.
    EXPECT_EQ(d.manager->GetGroundOffset({0, 2, 0}), 0);
    d.Kill("Raptor", {0, 2, 10});
    d.arena.Run(1.2f);
    ASSERT_FALSE(d.manager->spawnedCurrencies().empty());
    for (const auto& coin : d.manager->spawnedCurrencies()) EXPECT_NEAR(coin->transform().position().y, 2, 1e-3f);
}

TEST(CurrencyDrops, HeadShotsGiveAtMostOneStarPerTenthOfASecond) {
    struct Case {
        float gap;
        std::size_t stars;
    };
    // A second hit 0.05 s after the first falls inside the tenth of a second and adds no star. At
    // 0.15 s it falls outside, so both hits count.
    for (const Case c : {Case{0.05f, 1}, Case{0.15f, 2}}) {
        Drops d;
        d.arena.Run(0.05f);
        Target::Enemy* enemy = d.arena.Spawn("enemies/Raptor", {0, 0, 10});
        Target::DamageableBodyPiece* head = nullptr;
        for (auto* piece : enemy->gameObject().GetComponentsInChildren<Target::DamageableBodyPiece>())
            if (piece->bodyPiece == Target::BodyPiece::HEAD) head = piece;
        head->TakeDamage(1, nullptr);
        d.arena.Run(c.gap);
        head->TakeDamage(1, nullptr);
        // Gives a star from the second hit time to appear before the count is taken.
        d.arena.Run(0.05f);
        EXPECT_EQ(d.manager->spawnedStars().size(), c.stars) << c.gap;
    }
}

TEST(CurrencyCollection, EveryPickupFliesInAndCreditsOneThenTheListIsEmptied) {
    Drops d;
    d.arena.Run(0.05f);
    d.Kill("TRex", {0, 0, 10});
    d.Kill("Raptor", {3, 0, 10});
    d.arena.Run(1.2f);
    const int coins = int(d.manager->spawnedCurrencies().size());
    const int stars = int(d.manager->spawnedStars().size());
    ASSERT_GT(coins, 0);
    ASSERT_GT(stars, 0);
    int moneyEvents = 0;
    // Every event must carry a change of exactly 1, so the number of events has to equal the
    // number of coins. A single lump sum would fail both checks.
    d.arena.signals.OnPlayerCurrencyChanged.Add(&moneyEvents, [&](int change) {
        EXPECT_EQ(change, 1);
        ++moneyEvents;
    });
    // This reference tests false once its object is destroyed, so the check further down proves
    // that the pickup itself is gone and not merely dropped from the list.
    const engine::Ref<engine::GameObject> first = d.manager->spawnedCurrencies().front();
    bool moneyDone = false, starsDone = false;
    d.manager->CollectAllCurrenciesWithAnim([&] { moneyDone = true; });
    d.manager->CollectAllStarsWithAnim([&] { starsDone = true; });
    const double start = d.arena.world.time.unscaledTime;
    while (!moneyDone && d.arena.world.time.unscaledTime - start < 3) d.arena.world.RunFrame(CombatWorld::kFrame);
    ASSERT_TRUE(moneyDone);
    // Each further coin adds 7.5 ms to a one second tail. Eleven coins, for example, would take 10
    // * 0.0075 + 1.0 = 1.075 s.
    EXPECT_NEAR(d.arena.world.time.unscaledTime - start, (coins - 1) * 0.0075 + 1.0, 0.02);
    EXPECT_EQ(d.data.currency, coins);
    EXPECT_EQ(moneyEvents, coins);
    EXPECT_TRUE(d.manager->spawnedCurrencies().empty());
    // The loop above stops as soon as the money is done. These frames let the star collection
    // finish too, and let the destroyed pickups disappear.
    d.arena.Run(0.05f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(starsDone);
    EXPECT_EQ(d.data.currencyStar, stars);
}

TEST(CurrencyCollection, ACollectionWithNothingThrownStillCompletesAfterItsTail) {
    Drops d;
    bool done = false;
    d.manager->CollectAllCurrenciesWithAnim([&] { done = true; });
    // With zero coins the timing formula gives -1 * 0.0075 + 1.0 = 0.9925 s, so 0.95 s is still
    // too early and 1.05 s is enough.
    d.arena.Run(0.95f);
    EXPECT_FALSE(done);
    d.arena.Run(0.1f);
    EXPECT_TRUE(done);  // after 0.9925 s
}

TEST(CurrencyCollection, TheCollectionRunsOnRealTimeWhileTheGameIsPaused) {
    Drops d;
    d.arena.Run(0.05f);
    d.Kill("Raptor", {0, 0, 10});
    d.arena.Run(1.2f);
    const int coins = int(d.manager->spawnedCurrencies().size());
    // With a time scale of 0 game time stands still, so a collection timed by it would never
    // finish. The 1.2 s run below covers up to 27 coins: 26 * 0.0075 + 1.0 = 1.195 s.
    d.arena.world.time.SetTimeScale(0);
    bool done = false;
    d.manager->CollectAllCurrenciesWithAnim([&] { done = true; });
    d.arena.Run(1.2f);
    EXPECT_TRUE(done);
    EXPECT_EQ(d.data.currency, coins);
}

TEST(CurrencyDrops, AMissingPickupTemplateIsReportedAndNothingIsThrown) {
    Drops d;
    // The template is cleared after Init, so the error has to come from the throw and not from the
    // setup. The log capture starts before the kill in order to see it.
    d.manager->pfMoney = engine::PrefabRef{};
    testsupport::LogCapture log;
    d.Kill("Raptor", {0, 0, 10});
    d.arena.Run(0.1f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no coin pickup template"));
    EXPECT_TRUE(d.manager->spawnedCurrencies().empty());
}
