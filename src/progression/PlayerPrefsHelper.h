#pragma once
#include <string>

namespace Util {

/// The game's keys in the preferences store, with their defaults. Every setter writes at once.
/// A boolean reads true only when the stored integer is 1, and is written as 1 or 0.
class PlayerPrefsHelper {
public:
    static constexpr const char* kSoundActive = "sound_active";
    static constexpr const char* kVibration = "mmvibratrion";
    static constexpr const char* kGameCounter = "game_counter";
    static constexpr const char* kWeaponAlignment = "weaponAlignment";
    static constexpr const char* kShouldUseCustomWeaponSkin = "shouldUseCustomWeaponSkin";
    static constexpr const char* kHasCompletedRateUs = "hasCompletedRateUs";
    static constexpr const char* kHasSuccessfulyPurchasedCharmFromShop =
        "hasSuccessfulyPurchasedCharmFromShop";
    static constexpr const char* kHasPlayedBalloonModeOnce = "hasPlayedBalloonModeOnce";
    static constexpr const char* kHasSeenBalloonTutorial = "hasSeenBalloonTutorial";
    static constexpr const char* kTutorialIdPrefix = "tutorial_id_";
    static constexpr const char* kDailyCharmFirstInit = "daily_charm_first_init";

    // Sound and haptics: the stored integer (0 when absent); anything but 0 means on.
    static int GetSoundActive();
    /// The value becomes 1 - value; returns it.
    static int ToggleSoundActive();
    static int GetVibration();
    static int ToggleVibration();
    /// Each level-scene start: both keys become 1 when they are absent.
    static void EnsureSoundAndVibrationKeys();

    /// Launch counter.
    static int GetGameCounter();
    /// +1, once per app start; returns the new count.
    static int IncrementGameCounter();

    /// The weapon alignment (0 right-handed, 1 left-handed); 1 when absent.
    static int GetWeaponAlignment();
    static void SetWeaponAlignment(int alignment);

    /// Show the weapon's custom skin; true when absent.
    static bool GetShouldUseCustomWeaponSkin();
    static void SetShouldUseCustomWeaponSkin(bool value);

    static bool GetHasCompletedRateUs();
    static void SetHasCompletedRateUs(bool value);
    static bool GetHasSuccessfulyPurchasedCharmFromShop();
    static void SetHasSuccessfulyPurchasedCharmFromShop(bool value);
    static bool GetHasPlayedBalloonModeOnce();
    static void SetHasPlayedBalloonModeOnce(bool value);
    static bool GetHasSeenBalloonTutorial();
    static void SetHasSeenBalloonTutorial(bool value);
    static bool GetDailyCharmFirstInit();
    static void SetDailyCharmFirstInit(bool value);

    /// "tutorial_id_" followed by the number in decimal.
    static std::string TutorialKey(int tutorialId);
    /// Times the tutorial was completed (0 when absent).
    static int GetTutorialCompletedCount(int tutorialId);
    /// +1; returns the new count.
    static int IncrementTutorialCompletedCount(int tutorialId);
};

}  // namespace Util
