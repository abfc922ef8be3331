#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace Manager {

/// The game's only way to rewarded and interstitial advertisements: wraps the SDK's ad wrapper and
/// keeps the flags that tell the game-speed watchdog an advertisement is on screen. Process-wide.
class AdManagerHelper {
public:
    static int s_failCount;
    /// Scaled game time at which the last interstitial closed.
    static float _lastInterShowTime;
    static bool IsInterstetialVisible;
    static bool IsRewardedVisible;
    /// The result of the most recent rewarded advertisement that reported one.
    static bool hasWatchedAnyRewarded;

    /// `result(true)` only when the reward is granted (inside the wrapper's success callback),
    /// `result(false)` when the ad failed to display; a player who closes early gets only `onClosed`.
    static void ShowRewardedAd(const std::string& source, std::function<void(bool)> result = {},
                               std::function<void()> onClosed = {});
    /// True: an interstitial shows and `onClosed` comes exactly once. False: nothing shows and
    /// `onClosed` never comes.
    static bool ShowInterstitial(const std::string& source, std::function<void()> onClosed = {});
    static bool IsInterstitialAvailable();
    static float timePassedSinceLastInter();
    static void IncrementFailCount() { ++s_failCount; }
    static void ResetFailCount() { s_failCount = 0; }
    static bool IsCurrentFailCountQualifyForInterstitial() { return s_failCount > 2; }

    /// The world whose game time the gateway reads (set by the level scene's composition root).
    static void Attach(engine::World* world);
    /// Connects the game-speed watchdog to the flags (once per process).
    static void InstallWatchdogFlags();
    static void ResetForTests();
};

/// The placement strings of the game's advertisements.
struct AdPlacements {
    /// Interstitial placement of a level and stage: 1000 × level index + stage index + 1001.
    static int LevelCode(int levelIndex, int stageIndex) { return 1000 * levelIndex + stageIndex + 1001; }
    static std::string LevelPlacement(int levelIndex, int stageIndex) {
        return std::to_string(LevelCode(levelIndex, stageIndex));
    }
    /// "upgrade_<weapon index>_<part type name>", e.g. "upgrade_2_MUZZLE".
    static std::string WeaponPartUpgrade(int weaponIndex, std::string_view partTypeName) {
        return "upgrade_" + std::to_string(weaponIndex) + "_" + std::string(partTypeName);
    }
    /// "upgrade_weapon_popup_<weapon index>".
    static std::string UpgradeWeaponPopup(int weaponIndex) { return "upgrade_weapon_popup_" + std::to_string(weaponIndex); }
    static constexpr const char* balloon = "balloon";
    static constexpr const char* extraMoney = "extra_money";
    static constexpr const char* failRecover = "fail_recover";
    static constexpr const char* flashBomb = "flash_bomb";
    static constexpr const char* meteor = "meteor";
    static constexpr const char* successExtraMoneyBar = "success_extra_money_bar";
    static constexpr const char* successExtraMoney = "success_extra_money";
    static constexpr const char* charmUnlock = "charm_unlock";
    static constexpr const char* fortuneWheelSpinAgain = "fortune_wheel_spin_again";
};

}  // namespace Manager
