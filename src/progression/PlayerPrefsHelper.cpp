/*
 * Reads and writes the game's flags, counters and settings as integers in PlayerPrefs. The public
 * methods pair a key with its default and hand the work to four small helpers or straight to the
 * store. Nothing is cached here, so each getter sees the latest stored value.
 */
#include "src/progression/PlayerPrefsHelper.h"

#include "engine/storage/PlayerPrefs.h"

namespace Util {
namespace {

using engine::PlayerPrefs;

bool GetBool(const char* key, bool absent) {
    // The default goes through the same integer test, so `absent` = true becomes 1 and reads back
    // as true. A stored 2 reads as false whatever the default is.
    return PlayerPrefs::GetInt(key, absent ? 1 : 0) == 1;
}
void SetBool(const char* key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}

int Toggle(const char* key) {
    // Swaps 0 and 1, and expects the stored value to be one of them. An absent key counts as 0, so
    // the first toggle stores 1.
    const int value = 1 - PlayerPrefs::GetInt(key, 0);
    PlayerPrefs::SetInt(key, value);
    return value;
}

int Increment(const std::string& key) {
    // An absent key counts as 0, so the first call stores and returns 1.
    const int value = PlayerPrefs::GetInt(key, 0) + 1;
    PlayerPrefs::SetInt(key, value);
    return value;
}

}  // namespace

int PlayerPrefsHelper::GetSoundActive() {
    return PlayerPrefs::GetInt(kSoundActive, 0);
}
int PlayerPrefsHelper::ToggleSoundActive() {
    return Toggle(kSoundActive);
}
int PlayerPrefsHelper::GetVibration() {
    return PlayerPrefs::GetInt(kVibration, 0);
}
int PlayerPrefsHelper::ToggleVibration() {
    return Toggle(kVibration);
}

void PlayerPrefsHelper::EnsureSoundAndVibrationKeys() {
    // HasKey is needed because the getters return 0 both for an absent key and for a stored 0.
    // Testing the value instead would turn a setting back on after the player had switched it off.
    if (!PlayerPrefs::HasKey(kVibration)) PlayerPrefs::SetInt(kVibration, 1);
    if (!PlayerPrefs::HasKey(kSoundActive)) PlayerPrefs::SetInt(kSoundActive, 1);
}

int PlayerPrefsHelper::GetGameCounter() {
    return PlayerPrefs::GetInt(kGameCounter, 0);
}
int PlayerPrefsHelper::IncrementGameCounter() {
    return Increment(kGameCounter);
}

int PlayerPrefsHelper::GetWeaponAlignment() {
    return PlayerPrefs::GetInt(kWeaponAlignment, 1);
}
void PlayerPrefsHelper::SetWeaponAlignment(int alignment) {
    PlayerPrefs::SetInt(kWeaponAlignment, alignment);
}

bool PlayerPrefsHelper::GetShouldUseCustomWeaponSkin() {
    // The only flag here that is true until something is stored.
    return GetBool(kShouldUseCustomWeaponSkin, true);
}
void PlayerPrefsHelper::SetShouldUseCustomWeaponSkin(bool value) {
    SetBool(kShouldUseCustomWeaponSkin, value);
}

bool PlayerPrefsHelper::GetHasCompletedRateUs() {
    return GetBool(kHasCompletedRateUs, false);
}
void PlayerPrefsHelper::SetHasCompletedRateUs(bool value) {
    SetBool(kHasCompletedRateUs, value);
}

bool PlayerPrefsHelper::GetHasSuccessfulyPurchasedCharmFromShop() {
    return GetBool(kHasSuccessfulyPurchasedCharmFromShop, false);
}
void PlayerPrefsHelper::SetHasSuccessfulyPurchasedCharmFromShop(bool value) {
    SetBool(kHasSuccessfulyPurchasedCharmFromShop, value);
}

bool PlayerPrefsHelper::GetHasPlayedBalloonModeOnce() {
    return GetBool(kHasPlayedBalloonModeOnce, false);
}
void PlayerPrefsHelper::SetHasPlayedBalloonModeOnce(bool value) {
    SetBool(kHasPlayedBalloonModeOnce, value);
}

bool PlayerPrefsHelper::GetHasSeenBalloonTutorial() {
    return GetBool(kHasSeenBalloonTutorial, false);
}
void PlayerPrefsHelper::SetHasSeenBalloonTutorial(bool value) {
    SetBool(kHasSeenBalloonTutorial, value);
}

bool PlayerPrefsHelper::GetDailyCharmFirstInit() {
    return GetBool(kDailyCharmFirstInit, false);
}
void PlayerPrefsHelper::SetDailyCharmFirstInit(bool value) {
    SetBool(kDailyCharmFirstInit, value);
}

std::string PlayerPrefsHelper::TutorialKey(int tutorialId) {
    // Reader and incrementer both build their key here, so they cannot drift apart. Changing the
    // format would make existing counts read as 0.
    return kTutorialIdPrefix + std::to_string(tutorialId);
}
int PlayerPrefsHelper::GetTutorialCompletedCount(int tutorialId) {
    return PlayerPrefs::GetInt(TutorialKey(tutorialId), 0);
}
int PlayerPrefsHelper::IncrementTutorialCompletedCount(int tutorialId) {
    return Increment(TutorialKey(tutorialId));
}

}  // namespace Util
