/*
 * Builds the four progression data assets and fills them with values computed from one generation
 * number, so the content of a saved state shows which generation wrote it. MakeAssets allocates
 * the objects once; FillGeneration then overwrites their fields in place and can be called again
 * on the same set with the next number. Lists are assigned or reset before anything is appended,
 * so repeated fills do not pile up.
 */
#include "tests/src/progression/SampleStates.h"

#include "src/progression/BarrelMission.h"
#include "src/progression/ChestMission.h"
#include "src/progression/ComboMission.h"
#include "src/progression/HeadShotMission.h"
#include "src/progression/KillMission.h"
#include "src/progression/MoneyMission.h"

namespace progressiontest {

using Weapon::WeaponPartType;

// Each call allocates new objects, so two sets share nothing. All four pointers are set here, and
// FillGeneration dereferences them without a check.
Data::DataAssets MakeAssets() {
    Data::DataAssets a;
    a.gameData = std::make_shared<Data::GameData>();
    a.charmUnlockData = std::make_shared<Data::CharmUnlockData>();
    a.rewardedItemData = std::make_shared<Data::RewardedItemData>();
    a.missionData = std::make_shared<Data::MissionData>();
    return a;
}

void FillGeneration(Data::DataAssets& assets, int g, int bulk) {
    Data::GameData& d = *assets.gameData;
    // Stays within 0 to 10, so generations 11 apart share this value: 1 and 12 both give 1.
    d.currentWeapon = g % 11;
    // The three middle entries wrap within 0 to 3: generation 3 gives {-1, 3, 0, 1, 3}.
    d.activatedWeaponParts = {-1, g % 4, (g + 1) % 4, (g + 2) % 4, 3};
    d.purchaseProgresses = {{WeaponPartType::MUZZLE, g * 10 + 1},
                            {WeaponPartType::SCOPE, g * 10 + 2},
                            {WeaponPartType::MAGAZINE, g * 10 + 3},
                            {WeaponPartType::LAUNCHER, g * 10 + 4}};
    d.purchaseEvolveProgress = g * 5;
    d.currency = g * 100 + 7;
    d.currentLevel = g;
    d.tempEvolvePrice = g * 7;
    d.currencyStar = g * 3;
    // Ranges from 1 to 50, so it never becomes 0.
    d.exchangeCurrency = 1 + g % 50;
    // The microseconds give the time a fraction that is lost if a save keeps whole seconds only;
    // generation 1 ends in .000251.
    d.lastBalloonPopupGameModePlayTime.value = std::chrono::system_clock::time_point(
        std::chrono::seconds(1'700'000'000 + g) + std::chrono::microseconds(250 + g));

    Data::CharmUnlockData& c = *assets.charmUnlockData;
    c.unlockedCharmIndex = {g, g + 3, 1};
    for (int i = 0; i < bulk; ++i) c.unlockedCharmIndex.push_back(g + i);
    // Equals the second entry of the list above, so the charm in use is also an unlocked one.
    c.currentUsedCharmIndex = g + 3;
    c.lastDailyCharmUnlockDate.value =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'600'000'000 + g));

    assets.rewardedItemData->rewardedStunCount = g + 1;
    assets.rewardedItemData->rewardedMeteorCount = g + 2;

    Data::MissionData& m = *assets.missionData;
    // Resets the whole struct, including the mission list, before the new generation is written.
    m.missions = {};
    m.missions.CharmIndex = g + 4;
    auto kill = std::make_shared<Mission::KillMission>();
    kill->SetType(Target::EntityType::Triceptor);
    kill->MissionText = "击败 " + std::to_string(g) + " Triceptor";
    kill->SetTargetCount(g + 8);
    kill->currentCount = g;
    kill->givenLevel = std::to_string(1000 * g + 1001);
    auto money = std::make_shared<Mission::MoneyMission>();
    money->SetTargetCount(1000);
    // A finished mission whose count passes its target: generation 1 stores 1201 of 1000.
    money->currentCount = 1200 + g;
    money->isCompleted = true;
    money->isCollected = true;
    auto chest = std::make_shared<Mission::ChestMission>();
    chest->SetTargetCount(1 + g);
    auto head = std::make_shared<Mission::HeadShotMission>();
    head->StarRewardCount = 4 + g;
    auto barrel = std::make_shared<Mission::BarrelMission>();
    barrel->MissionText = "Explode " + std::to_string(g) + " Barrel";
    auto combo = std::make_shared<Mission::ComboMission>();
    combo->comboIndex = 3;
    combo->MissionText = "Make " + std::to_string(g) + " Triple Combo";
    m.missions.currentMissions = {kill, money, chest, head, barrel, combo};
    // Integer division: a bulk of 20 adds two missions, and anything below 8 adds none.
    for (int i = 0; i < bulk / 8; ++i) {
        auto extra = std::make_shared<Mission::KillMission>();
        extra->MissionText = "bulk mission " + std::to_string(i) + " of generation " + std::to_string(g);
        m.missions.currentMissions.push_back(extra);
    }
    m.totalCompletedMissions = g + 9;
    m.missionsTypes = {Mission::MissionType::HEADSHOT_MISSION, Mission::MissionType::COMBO_MISSION};
    m.KillMissonEntityIndex = static_cast<int>(Target::EntityType::Triceptor);
}

}  // namespace progressiontest
