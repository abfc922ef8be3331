/*
 * Answers three questions about panel keys: their name, the full list and the layer they are drawn
 * on. Names and the list come from the enum's name table, while layers come from the separate
 * kLayers table. A key can therefore be valid and have no layer, as NONE, TUTORIAL_PANEL,
 * CURRENCY_ANIMATION, INTERNET_REQUIRE_PANEL and WEAPON_SCOPE_PANEL do.
 */
#include "src/ui/PanelKey.h"

#include <array>
#include <utility>
#include <vector>

namespace UI {
namespace {

using enum PanelKey;

// Which layer each panel is drawn on; keys without an entry are never spawned by the manager.
constexpr std::array<std::pair<PanelKey, int>, 31> kLayers{{
    {AMMO_PANEL, 10},
    {LEVEL_PROGRESS_PANEL, 1},
    {MISSION_PANEL, 16},
    {CURRENCY_PANEL, 17},
    {WEAPON_MOD_BUTTON_PANEL, 9},
    {WEAPON_UPGRADE_PANEL, 8},
    {FLASH_BOMB_REWARDED_BUTTON_PANEL, 5},
    {DAILY_REWARD_PANEL, 12},
    {CHARM_PANEL, 16},
    {METEOR_REWARDED_BUTTON_PANEL, 5},
    {SUCCESS_PANEL, 9},
    {FAIL_PANEL, 15},
    {BOSS_CHARM_REWARD_PANEL, 11},
    {SETTINGS_PANEL, 19},
    {COMBO_PANEL, 6},
    {EVOLVE_PANEL, 11},
    {TAP_TO_PLAY_PANEL, 0},
    {UPGRADE_BUTTON_PANEL, 9},
    {CURRENCY_STAR_PANEL, 17},
    {HEALTH_BAR_PANEL, 1},
    {CROSS_HAIR_CONTROL_GROUP_B, 0},
    {CROSS_HAIR_CONTROL_GROUP_A, 0},
    {SWERVE_TUTORIAL_PANEL, 1},
    {PAUSE_PANEL, 15},
    {REWARDED_UPGRADE_WEAPON_POPUP_PANEL, 20},
    {FAIL_RECOVER_PANEL, 20},
    {EXTRA_MONEY_REWARDED_BUTTON_PANEL, 5},
    {MONEY_EXCHANGE_PANEL, 16},
    {BALLOON_REWARD_PANEL, 16},
    {BALLOON_BUTTON_PANEL, 16},
    {CONCENT_POPUP, 21},
}};

std::vector<PanelKey> MakeAllKeys() {
    std::vector<PanelKey> keys;
    for (const auto& entry : PrimalEnumNames(PanelKey{}).entries())
        keys.push_back(static_cast<PanelKey>(entry.value));
    return keys;
}

}  // namespace

// The text belongs to the name table, so callers must not free it. The value 15 is unused in the
// enum and gives null.
const char* PanelKeyName(PanelKey key) {
    const std::string* name = PrimalEnumNames(key).NameOf(static_cast<std::int64_t>(key));
    return name != nullptr ? name->c_str() : nullptr;
}

std::span<const PanelKey> AllPanelKeys() {
    // Built once at the first call and kept, so the returned span stays valid afterwards.
    static const std::vector<PanelKey> keys = MakeAllKeys();
    return keys;
}

std::optional<int> PanelLayer(PanelKey key) {
    // PAUSE_PANEL gives 15. Layers have to stay below kLayerCount; the highest in the table is 21.
    for (const auto& [k, layer] : kLayers)
        if (k == key) return layer;
    return std::nullopt;
}

}  // namespace UI
