/*
 * Describes the saved game state to the serializer with limits for its numbers, fills gaps in the
 * payment list, and carries out the small changes made to stars, part levels and weapon position.
 * Part levels and part payments are two stores keyed by the same part type: levels sit in an array
 * indexed by the enum value, payments in a list that is searched. Changes stay in memory until a
 * caller saves, and the balloon timer is worked out from a stored moment on each call.
 */
#include "src/progression/GameData.h"

#include <limits>
#include <string>

#include "engine/core/Debug.h"

namespace Data {

bool GameData::temp_IsBalloonModeEnteredByRewareded = false;

namespace {
constexpr double kMaxInt = std::numeric_limits<std::int32_t>::max();

// Guards the array index: values 0 to 4 match the five entries of activatedWeaponParts. The
// placeholder entry 0 passes as well.
bool ValidPart(Weapon::WeaponPartType type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < 5;
}
}  // namespace

void GameData::Describe(engine::Fields& f) {
    // Accepts 0 to 10, the positions that IncrementWeaponIndex cycles through.
    f.Field("currentWeapon", &GameData::currentWeapon).Range(0, weaponDataCount - 1);
    // -1 is the placeholder of entry 0; the price tables stop far below 100 levels.
    f.Field("activatedWeaponParts", &GameData::activatedWeaponParts).Range(-1, 99);
    f.Field("purchaseProgresses", &GameData::purchaseProgresses);
    f.Field("purchaseEvolveProgress", &GameData::purchaseEvolveProgress).Range(0, kMaxInt);
    f.Field("currency", &GameData::currency).Range(0, kMaxInt);
    f.Field("currentLevel", &GameData::currentLevel).Range(0, kMaxInt);
    f.Field("tempEvolvePrice", &GameData::tempEvolvePrice).Range(0, kMaxInt);
    f.Field("currencyStar", &GameData::currencyStar).Range(0, kMaxInt);
    f.Field("exchangeCurrency", &GameData::exchangeCurrency).Range(0, 50);
    f.Field("lastBalloonPopupGameModePlayTime", &GameData::lastBalloonPopupGameModePlayTime);
}

void GameData::CheckConsistency(engine::ContentErrors& problems, const std::string& file) {
    // The upgrade rules need one progress entry per part; a list without one gets it back at 0.
    using Weapon::WeaponPartType;
    for (WeaponPartType type : {WeaponPartType::MUZZLE, WeaponPartType::SCOPE, WeaponPartType::MAGAZINE,
                                WeaponPartType::LAUNCHER}) {
        // An entry that exists keeps its amount.
        if (GetPurchaseProgressRef(type) != nullptr) continue;
        // Growing the list can move its entries, so a pointer taken earlier from
        // GetPurchaseProgressRef must not be used after this.
        purchaseProgresses.push_back({type, 0});
        problems.push_back({file, "/purchaseProgresses",
                            "no entry for " +
                                *engine::EnumNamesOf<WeaponPartType>().NameOf(static_cast<int>(type)) +
                                "; added at 0"});
    }
}

std::int32_t GameData::AddStarCurrency(std::int32_t amount) {
    return currencyStar += amount;
}

std::int32_t GameData::SpendStarCurrency(std::int32_t amount) {
    return currencyStar -= amount;
}

std::int32_t GameData::GetCurrentWeaponLevel(Weapon::WeaponPartType weaponPartType) const {
    if (!ValidPart(weaponPartType)) {
        engine::Debug::LogError("GameData: no part level for part type " +
                                std::to_string(static_cast<int>(weaponPartType)));
        return 0;
    }
    return activatedWeaponParts[static_cast<std::size_t>(weaponPartType)];
}

void GameData::SetCurrentWeaponLevel(Weapon::WeaponPartType weaponPartType, std::int32_t level) {
    if (!ValidPart(weaponPartType)) {
        engine::Debug::LogError("GameData: no part level for part type " +
                                std::to_string(static_cast<int>(weaponPartType)));
        return;
    }
    activatedWeaponParts[static_cast<std::size_t>(weaponPartType)] = level;
}

void GameData::ResetCurrentWeaponLevel() {
    activatedWeaponParts.fill(0);
    // Must follow the fill, which also overwrites the placeholder.
    activatedWeaponParts[0] = -1;
}

PurchaseProgress* GameData::GetPurchaseProgressRef(Weapon::WeaponPartType weaponPartType) {
    // Iterates by reference so that the returned address is that of the stored entry and not of a
    // copy.
    for (PurchaseProgress& p : purchaseProgresses)
        if (p.weaponPartType == weaponPartType) return &p;
    return nullptr;
}

std::int32_t GameData::GetEvolvePrice(std::int32_t) const {
    return tempEvolvePrice;
}

void GameData::IncrementWeaponIndex() {
    // Moves the position alone; part levels, payments and the evolution price stay as they are
    // until the caller resets them.
    currentWeapon = (currentWeapon + 1) % weaponDataCount;
}

// A win 30 minutes ago leaves 1 h 30 min, one 3 hours ago gives -1 h. The default moment is the
// clock's epoch, so a state without such a win gives a large negative value.
std::chrono::system_clock::duration GameData::remainingTimeForNextBalloonQualifyTimeSpan() const {
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(kBalloonQualifyInterval) -
           (DateTime::Now().value - lastBalloonPopupGameModePlayTime.value);
}

// Seconds with their fraction: 1 h 30 min left becomes 5400.0.
double GameData::remainingTimeForNextBalloonQualify() const {
    return std::chrono::duration<double>(remainingTimeForNextBalloonQualifyTimeSpan()).count();
}

}  // namespace Data
