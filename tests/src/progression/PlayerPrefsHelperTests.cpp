/*
 * Checks the PlayerPrefsHelper accessors against the raw key-value store beneath them: a value
 * goes in through one side and is read back through the other, so key names, defaults and stored
 * integers are all pinned. The preferences are static state, so the order of calls inside a test
 * matters. The second test ends by loading the store again from its folder, which shows that the
 * values had reached the file.
 */
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "src/progression/PlayerPrefsHelper.h"
#include "tests/src/progression/DataFolder.h"

using engine::PlayerPrefs;
using Util::PlayerPrefsHelper;

// Each flag under its exact key: absent gives its default, and a setter writes exactly 1 or 0 there.
TEST(PlayerPrefsHelper, FlagsUseTheirExactKeysAndDefaults) {
    progressiontest::DataFolder folder;
    struct Flag {
        const char* key;
        bool absent;
        // Plain function pointers are enough because the accessors are static, so one loop can
        // drive them all.
        bool (*get)();
        void (*set)(bool);
    };
    const Flag flags[] = {
        {"shouldUseCustomWeaponSkin", true, &PlayerPrefsHelper::GetShouldUseCustomWeaponSkin,
         &PlayerPrefsHelper::SetShouldUseCustomWeaponSkin},
        {"hasCompletedRateUs", false, &PlayerPrefsHelper::GetHasCompletedRateUs,
         &PlayerPrefsHelper::SetHasCompletedRateUs},
        {"hasSuccessfulyPurchasedCharmFromShop", false,
         &PlayerPrefsHelper::GetHasSuccessfulyPurchasedCharmFromShop,
         &PlayerPrefsHelper::SetHasSuccessfulyPurchasedCharmFromShop},
        {"hasPlayedBalloonModeOnce", false, &PlayerPrefsHelper::GetHasPlayedBalloonModeOnce,
         &PlayerPrefsHelper::SetHasPlayedBalloonModeOnce},
        {"hasSeenBalloonTutorial", false, &PlayerPrefsHelper::GetHasSeenBalloonTutorial,
         &PlayerPrefsHelper::SetHasSeenBalloonTutorial},
        {"daily_charm_first_init", false, &PlayerPrefsHelper::GetDailyCharmFirstInit,
         &PlayerPrefsHelper::SetDailyCharmFirstInit},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.key);
        // With every key gone, the read below must come from the default and not from an earlier
        // round's write.
        PlayerPrefs::DeleteAll();
        EXPECT_EQ(f.get(), f.absent);
        f.set(!f.absent);
        // No setter writes -5, so a missing key cannot pass for a stored 0. The skin flag defaults
        // to true, so it is set to false and must store 0; the others are set to true and must
        // store 1.
        EXPECT_EQ(PlayerPrefs::GetInt(f.key, -5), f.absent ? 0 : 1);
        EXPECT_EQ(f.get(), !f.absent);
        // Only exactly 1 reads as true.
        PlayerPrefs::SetInt(f.key, 2);
        EXPECT_FALSE(f.get());
        EXPECT_EQ(PlayerPrefs::HasKey(f.key), true);
    }
}

TEST(PlayerPrefsHelper, CountersTogglesAndTheAlignment) {
    progressiontest::DataFolder folder;
    EXPECT_EQ(PlayerPrefsHelper::GetGameCounter(), 0);
    EXPECT_EQ(PlayerPrefsHelper::IncrementGameCounter(), 1);
    EXPECT_EQ(PlayerPrefsHelper::IncrementGameCounter(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("game_counter"), 2);

    EXPECT_EQ(PlayerPrefsHelper::TutorialKey(12), "tutorial_id_12");
    EXPECT_EQ(PlayerPrefsHelper::IncrementTutorialCompletedCount(3), 1);
    // Tutorials are counted apart: id 3 now holds 1 while id 4 still reads 0.
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial_id_3"), 1);
    EXPECT_EQ(PlayerPrefsHelper::GetTutorialCompletedCount(4), 0);

    EXPECT_EQ(PlayerPrefsHelper::GetWeaponAlignment(), 1);  // left-handed when absent
    PlayerPrefsHelper::SetWeaponAlignment(0);
    // The default of -1 tells a stored 0 from an absent key.
    EXPECT_EQ(PlayerPrefs::GetInt("weaponAlignment", -1), 0);

    // Sound and haptics read 0 while absent; each level-scene start turns absent keys on, and keeps
    // what the player chose.
    EXPECT_EQ(PlayerPrefsHelper::GetSoundActive(), 0);
    EXPECT_EQ(PlayerPrefsHelper::GetVibration(), 0);
    PlayerPrefsHelper::EnsureSoundAndVibrationKeys();
    EXPECT_EQ(PlayerPrefs::GetInt("sound_active"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mmvibratrion"), 1);
    // Toggling returns the new value. The 0 stored here must survive the next Ensure call, because
    // the key now exists; only then does the second toggle lead back to 1.
    EXPECT_EQ(PlayerPrefsHelper::ToggleSoundActive(), 0);
    PlayerPrefsHelper::EnsureSoundAndVibrationKeys();
    EXPECT_EQ(PlayerPrefsHelper::GetSoundActive(), 0);
    EXPECT_EQ(PlayerPrefsHelper::ToggleSoundActive(), 1);
    EXPECT_EQ(PlayerPrefsHelper::ToggleVibration(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("mmvibratrion", -1), 0);

    // Written at once: a fresh read of the preference file has them.
    PlayerPrefs::Load(folder.path());
    EXPECT_EQ(PlayerPrefs::GetInt("game_counter"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("mmvibratrion", -1), 0);
}
