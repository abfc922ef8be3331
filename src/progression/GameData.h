#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/serial/TypeRegistry.h"
#include "src/progression/AutoSaveDataAsset.h"
#include "src/progression/DateTime.h"
#include "src/progression/PurchaseProgress.h"
#include "src/weapon/WeaponPartType.h"

namespace Data {

/// The saved game state: weapon, part levels, upgrade payments, money, stars, level count and the
/// balloon timer. One instance for the whole run; nothing here saves, the caller picks the save point.
class GameData : public AutoSaveData<GameData> {
public:
    PRIMAL_TYPE_NAME(GameData);
    static constexpr const char* kSavePath = "Data.GameData";

    /// The balloon mode was entered through a rewarded advertisement; read and cleared when a balloon
    /// level is won. Process memory only.
    static bool temp_IsBalloonModeEnteredByRewareded;
    /// Weapons in the evolution cycle.
    static constexpr std::int32_t weaponDataCount = 11;
    /// How long a balloon win without a rewarded entry keeps the balloon offer away.
    static constexpr std::chrono::hours kBalloonQualifyInterval{2};

    // Persisted, in this order.
    /// Position 0..10 in the weapon order (the weapon itself comes from the weapon order config).
    std::int32_t currentWeapon = 0;
    /// Level of each part of the current weapon, indexed by WeaponPartType; entry 0 is a placeholder.
    std::array<std::int32_t, 5> activatedWeaponParts{-1, 0, 0, 0, 0};
    /// Money already paid toward the next level of each part.
    std::vector<PurchaseProgress> purchaseProgresses{{Weapon::WeaponPartType::MUZZLE, 0},
                                                     {Weapon::WeaponPartType::SCOPE, 0},
                                                     {Weapon::WeaponPartType::MAGAZINE, 0},
                                                     {Weapon::WeaponPartType::LAUNCHER, 0}};
    /// Money already paid toward the evolution to the next weapon.
    std::int32_t purchaseEvolveProgress = 0;
    /// Money balance.
    std::int32_t currency = 0;
    /// Ordinary levels won so far (the unmapped level index).
    std::int32_t currentLevel = 0;
    /// Evolution price, fixed when the evolution progress is first asked for; 0 = not fixed yet.
    std::int32_t tempEvolvePrice = 0;
    /// Star balance.
    std::int32_t currencyStar = 0;
    /// Money paid into the money-to-star exchange, 0..50.
    std::int32_t exchangeCurrency = 0;
    /// When a balloon level was last won without a rewarded entry.
    DateTime lastBalloonPopupGameModePlayTime{};

    GameData() : AutoSaveData(kSavePath) {}

    std::int32_t GetStarCurrency() const { return currencyStar; }
    /// No bound checks: callers test affordability first.
    std::int32_t AddStarCurrency(std::int32_t amount);
    std::int32_t SpendStarCurrency(std::int32_t amount);

    /// 0 (with an error line) for a part type outside the array.
    std::int32_t GetCurrentWeaponLevel(Weapon::WeaponPartType weaponPartType) const;
    void SetCurrentWeaponLevel(Weapon::WeaponPartType weaponPartType, std::int32_t level);
    /// Entry 0 becomes -1, every other entry 0.
    void ResetCurrentWeaponLevel();

    /// The first progress entry of that part, changed in place by the caller; null when there is none.
    /// Valid until the next Load (which replaces the list).
    PurchaseProgress* GetPurchaseProgressRef(Weapon::WeaponPartType weaponPartType);

    std::int32_t GetPurchaseEvolveProgress() const { return purchaseEvolveProgress; }
    void SetPurchaseEvolveProgress(std::int32_t value) { purchaseEvolveProgress = value; }
    /// The argument is not used.
    std::int32_t GetEvolvePrice(std::int32_t ignored = 0) const;
    void SetEvolvePrice(std::int32_t evolvePrice) { tempEvolvePrice = evolvePrice; }
    bool HasEvolvePriceSet() const { return tempEvolvePrice != 0; }

    /// The next position of the weapon order; after position 10 comes 0.
    void IncrementWeaponIndex();

    /// Two hours minus the time since lastBalloonPopupGameModePlayTime; negative once they passed.
    double remainingTimeForNextBalloonQualify() const;
    std::chrono::system_clock::duration remainingTimeForNextBalloonQualifyTimeSpan() const;

    static void Describe(engine::Fields& f);

protected:
    void CheckConsistency(engine::ContentErrors& problems, const std::string& file) override;
};

}  // namespace Data
