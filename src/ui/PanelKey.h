#pragma once
#include <optional>
#include <span>

#include "engine/serial/EnumNames.h"

namespace UI {

/// Every panel of the game; the value is the key in every table (fixed: content and saves name them).
enum class PanelKey : int {
    NONE = 0,
    AMMO_PANEL = 1,
    LEVEL_PROGRESS_PANEL = 2,
    MISSION_PANEL = 3,
    CURRENCY_PANEL = 4,
    WEAPON_MOD_BUTTON_PANEL = 5,
    WEAPON_UPGRADE_PANEL = 6,
    FLASH_BOMB_REWARDED_BUTTON_PANEL = 7,
    DAILY_REWARD_PANEL = 8,
    CHARM_PANEL = 9,
    METEOR_REWARDED_BUTTON_PANEL = 10,
    SUCCESS_PANEL = 11,
    FAIL_PANEL = 12,
    BOSS_CHARM_REWARD_PANEL = 13,
    SETTINGS_PANEL = 14,
    COMBO_PANEL = 16,
    EVOLVE_PANEL = 17,
    TUTORIAL_PANEL = 18,
    TAP_TO_PLAY_PANEL = 19,
    UPGRADE_BUTTON_PANEL = 20,
    CURRENCY_STAR_PANEL = 21,
    CURRENCY_ANIMATION = 22,
    HEALTH_BAR_PANEL = 23,
    INTERNET_REQUIRE_PANEL = 24,
    CROSS_HAIR_CONTROL_GROUP_B = 25,
    CROSS_HAIR_CONTROL_GROUP_A = 26,
    SWERVE_TUTORIAL_PANEL = 27,
    PAUSE_PANEL = 28,
    REWARDED_UPGRADE_WEAPON_POPUP_PANEL = 29,
    FAIL_RECOVER_PANEL = 30,
    EXTRA_MONEY_REWARDED_BUTTON_PANEL = 31,
    MONEY_EXCHANGE_PANEL = 32,
    BALLOON_REWARD_PANEL = 33,
    BALLOON_BUTTON_PANEL = 34,
    CONCENT_POPUP = 38,
    WEAPON_SCOPE_PANEL = 39,
};

PRIMAL_ENUM_NAMES(PanelKey, NONE, AMMO_PANEL, LEVEL_PROGRESS_PANEL, MISSION_PANEL, CURRENCY_PANEL,
                  WEAPON_MOD_BUTTON_PANEL, WEAPON_UPGRADE_PANEL, FLASH_BOMB_REWARDED_BUTTON_PANEL,
                  DAILY_REWARD_PANEL, CHARM_PANEL, METEOR_REWARDED_BUTTON_PANEL, SUCCESS_PANEL, FAIL_PANEL,
                  BOSS_CHARM_REWARD_PANEL, SETTINGS_PANEL, COMBO_PANEL, EVOLVE_PANEL, TUTORIAL_PANEL,
                  TAP_TO_PLAY_PANEL, UPGRADE_BUTTON_PANEL, CURRENCY_STAR_PANEL, CURRENCY_ANIMATION,
                  HEALTH_BAR_PANEL, INTERNET_REQUIRE_PANEL, CROSS_HAIR_CONTROL_GROUP_B,
                  CROSS_HAIR_CONTROL_GROUP_A, SWERVE_TUTORIAL_PANEL, PAUSE_PANEL,
                  REWARDED_UPGRADE_WEAPON_POPUP_PANEL, FAIL_RECOVER_PANEL, EXTRA_MONEY_REWARDED_BUTTON_PANEL,
                  MONEY_EXCHANGE_PANEL, BALLOON_REWARD_PANEL, BALLOON_BUTTON_PANEL, CONCENT_POPUP,
                  WEAPON_SCOPE_PANEL)

/// The enumerator's name ("PAUSE_PANEL"); null for a value that is no key.
const char* PanelKeyName(PanelKey key);
/// Every key in declaration order.
std::span<const PanelKey> AllPanelKeys();
/// The drawing layer of the UI root a key's panel goes on (a fixed table); none for keys the panel
/// manager cannot spawn.
std::optional<int> PanelLayer(PanelKey key);
/// Layers of the UI root: indices 0 to kLayerCount - 1, higher drawn above lower.
inline constexpr int kLayerCount = 22;

}  // namespace UI
