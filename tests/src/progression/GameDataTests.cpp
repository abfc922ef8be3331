/*
 * Exercises the saved progress record, the charm unlock record and the model that translates
 * stored positions into weapon and level indices. The first tests use a bare GameData in memory,
 * and the charm test needs a temporary data folder because its setters write to disk. The model
 * tests build a weapon order by hand, change the GameData directly and read the result through the
 * model, which sees each change without being rebuilt. The balloon test replaces the process-wide
 * clock and has to put it back before its local clock goes away.
 */
#include <gtest/gtest.h>

#include "engine/platform/WallClock.h"
#include "src/progression/CharmUnlockData.h"
#include "src/progression/GameData.h"
#include "src/progression/GameDataModel.h"
#include "tests/src/progression/DataFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

using Weapon::WeaponKey;
using Weapon::WeaponPartType;

// Eleven weapons are cycled by index, so 10 wraps to 0. The level array starts with -1 in slot 0,
// and a reset restores that slot as well as zeroing the other four, which is why the test
// overwrites slot 0 with 7 first.
TEST(GameData, WeaponPartsAndEvolutionBookkeeping) {
    Data::GameData d;
    d.currentWeapon = 10;
    d.IncrementWeaponIndex();
    EXPECT_EQ(d.currentWeapon, 0);
    d.IncrementWeaponIndex();
    EXPECT_EQ(d.currentWeapon, 1);

    d.SetCurrentWeaponLevel(WeaponPartType::SCOPE, 2);
    d.SetCurrentWeaponLevel(WeaponPartType::LAUNCHER, 3);
    EXPECT_EQ(d.GetCurrentWeaponLevel(WeaponPartType::SCOPE), 2);
    EXPECT_EQ(d.activatedWeaponParts, (std::array<std::int32_t, 5>{-1, 0, 2, 0, 3}));
    d.activatedWeaponParts[0] = 7;
    d.ResetCurrentWeaponLevel();
    EXPECT_EQ(d.activatedWeaponParts, (std::array<std::int32_t, 5>{-1, 0, 0, 0, 0}));
    {
        // Values outside the enum, above or below, log one error each: the getter answers 0 and
        // the setter leaves the array as it was.
        testsupport::LogCapture log;
        EXPECT_EQ(d.GetCurrentWeaponLevel(static_cast<WeaponPartType>(9)), 0);
        d.SetCurrentWeaponLevel(static_cast<WeaponPartType>(-1), 5);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
        EXPECT_EQ(d.activatedWeaponParts, (std::array<std::int32_t, 5>{-1, 0, 0, 0, 0}));
    }

    // The progress entry is shared: a change through the reference is the asset's.
    Data::PurchaseProgress* magazine = d.GetPurchaseProgressRef(WeaponPartType::MAGAZINE);
    ASSERT_NE(magazine, nullptr);
    magazine->currentMoney += 40;
    // MAGAZINE's entry sits at index 2 here, while index 2 of activatedWeaponParts belongs to
    // SCOPE, so the two arrays must not be indexed with the same number.
    EXPECT_EQ(d.purchaseProgresses[2].currentMoney, 40);
    EXPECT_EQ(d.GetPurchaseProgressRef(WeaponPartType::NONE), nullptr);

    EXPECT_FALSE(d.HasEvolvePriceSet());
    d.SetEvolvePrice(900);
    EXPECT_TRUE(d.HasEvolvePriceSet());
    // Once a price is stored it wins over the argument, so 123 is ignored.
    EXPECT_EQ(d.GetEvolvePrice(123), 900);

    d.currencyStar = 5;
    // Both star calls return the new balance: 5 + 4 = 9, then 9 - 9 = 0.
    EXPECT_EQ(d.AddStarCurrency(4), 9);
    EXPECT_EQ(d.SpendStarCurrency(9), 0);
}

TEST(GameData, BalloonQualifyTimeCountsDownTwoHoursOnTheLocalClock) {
    engine::ManualWallClock clock;
    Data::DateTime::SetClock(&clock);
    Data::GameData d;
    // Never won: long qualified.
    EXPECT_LT(d.remainingTimeForNextBalloonQualify(), 0);
    d.lastBalloonPopupGameModePlayTime = Data::DateTime::Now();
    // The wait is 7200 s minus the time since the stamp, so one millisecond later 7199.999 s
    // remain. Two more hours take it to -0.001 s, and the time span version gives exactly -1 ms:
    // the value goes negative instead of stopping at zero.
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_LT(d.remainingTimeForNextBalloonQualify(), 7200);
    EXPECT_GT(d.remainingTimeForNextBalloonQualify(), 7199.9);
    clock.Advance(std::chrono::hours(2));
    EXPECT_LT(d.remainingTimeForNextBalloonQualify(), 0);
    EXPECT_EQ(d.remainingTimeForNextBalloonQualifyTimeSpan(), -std::chrono::milliseconds(1));
    // DateTime must not keep pointing at the local clock after this test returns.
    Data::DateTime::SetClock(nullptr);
}

TEST(CharmUnlockData, UnlockAndEquipSaveAtOnceButTheNewBadgeNeverDoes) {
    progressiontest::DataFolder folder;
    Data::CharmUnlockData charms;
    charms.AddUnlockedCharmIndex(3);
    charms.AddUnlockedCharmIndex(3);  // no duplicate check
    charms.SetCurrentUsedCharmIndex(3);
    charms.AddNewlyUnlockedCharm(3);
    EXPECT_TRUE(charms.IsCharmUnlocked(3));
    EXPECT_FALSE(charms.IsCharmUnlocked(4));

    // A second object reads the file although no explicit Save was called, which proves that the
    // unlock and equip calls wrote it.
    Data::CharmUnlockData reread;
    reread.Load();
    EXPECT_EQ(reread.unlockedCharmIndex, (std::vector<std::int32_t>{3, 3}));
    EXPECT_EQ(reread.GetCurrentUsedCharmIndex(), 3);
    EXPECT_FALSE(reread.IsCharmNewlyUnlocked(3));
    // The raw text is searched as well, since a badge entry written without contents would also
    // pass the check above.
    EXPECT_EQ(testsupport::ReadFile(folder / "Data.CharmUnlockData").find("newUnlocked"), std::string::npos);

    charms.AddNewlyUnlockedCharm(5);
    charms.ClearNewlyUnlockedCharm(3);
    EXPECT_FALSE(charms.IsCharmNewlyUnlocked(3));
    EXPECT_TRUE(charms.IsCharmNewlyUnlocked(5));
    charms.ClearAllNewlyUnlockedCharm();
    EXPECT_FALSE(charms.IsCharmNewlyUnlocked(5));
}

namespace {

// The A/B group plays the weapons in reverse: position p is the weapon with template index 10 - p.
Config::WeaponOrderConfig ReversedOrder() {
    // The default order lists keys 1 to 11, so a weapon's template index is its key minus 1.
    // Position 0 of the group holds key 11, hence index 10.
    Config::WeaponOrderConfig c;
    for (int k = 1; k <= 11; ++k) c.defaultWeaponOrder.push_back(static_cast<WeaponKey>(k));
    Config::WeaponOrderConfig::WeaponOrder reversed;
    for (int k = 11; k >= 1; --k) reversed.weaponsInOrder.push_back(static_cast<WeaponKey>(k));
    c.weaponOrders.push_back(reversed);
    return c;
}

}  // namespace

TEST(GameDataModel, MapsTheStoredCounterAndWeaponThroughTheWeaponOrder) {
    Config::WeaponOrderConfig order = ReversedOrder();
    Data::GameData d;
    Data::GameDataModel model(order, d);
    // The first two fields are what GameData stores; the other three are what the model must
    // return for them.
    struct Case {
        int storedWeapon;
        int storedLevel;
        int weapon;
        int level;
        int previousWeapon;
    };
    const Case cases[] = {
        {0, 0, 10, 70, 0},  // position 0 is preceded by position 10 (template 0)
        {9, 15, 1, 8, 2},   // 15 % 7 + 7 x 1
        {8, 23, 2, 16, 3},  // 23 % 7 + 7 x 2
        {10, 6, 0, 6, 1},
    };
    // The level is storedLevel % 7 + 7 x mapped weapon: the first row gives 0 + 7 x 10 = 70. The
    // previous weapon is the mapping of the position before, so stored 9 looks at position 8 and
    // gets 2.
    for (const Case& c : cases) {
        d.currentWeapon = c.storedWeapon;
        d.currentLevel = c.storedLevel;
        EXPECT_EQ(model.currentWeapon(), c.weapon) << c.storedWeapon;
        EXPECT_EQ(model.nonMappedWeaponIndex(), c.storedWeapon);
        EXPECT_EQ(model.currentLevel(), c.level) << c.storedWeapon;
        EXPECT_EQ(model.nonMappedCurrentLevel(), c.storedLevel);
        EXPECT_EQ(model.GetPrevWeaponIndex(), c.previousWeapon) << c.storedWeapon;
    }
    d.currentWeapon = 1;
    EXPECT_EQ(model.GetMappedLevelIndex(30), 30 % 7 + 9 * 7);
    // Clamped to 0..11 first, then to the order's 0..10.
    EXPECT_EQ(model.GetMappedWeaponIndex(-4), 10);
    // Position 3 needs no clamping and gives 10 - 3 = 7. For 25 the clamps lead to 11 and then 10,
    // whose template index is 0.
    EXPECT_EQ(model.GetMappedWeaponIndex(3), 7);
    EXPECT_EQ(model.GetMappedWeaponIndex(25), 0);
    d.currency = 77;
    EXPECT_EQ(model.currency(), 77);
}

TEST(GameDataModel, AWeaponMissingFromTheDefaultOrderFallsBackToThePositionWithTheFixedLine) {
    Config::WeaponOrderConfig order = ReversedOrder();
    order.defaultWeaponOrder.pop_back();  // DOUBLE_SHOTGUN (position 0 of the group) has no template
    Data::GameData d;
    Data::GameDataModel model(order, d);
    testsupport::LogCapture log;
    // The result is the position itself; with the full default order the same position would map
    // to 10.
    EXPECT_EQ(model.currentWeapon(), 0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Missing weapon key from ab group this should not happen"));

    Config::WeaponOrderConfig empty;
    Data::GameDataModel noOrders(empty, d);
    d.currentWeapon = 4;
    // Without a group to map through, the stored position comes back unchanged.
    EXPECT_EQ(noOrders.currentWeapon(), 4);
}
