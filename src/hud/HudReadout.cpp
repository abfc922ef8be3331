/*
 * Shows one game value, chosen by the value field, in a text label. Update polls State, a cheap
 * three-number summary, and builds the string with Current only when that summary differs from the
 * one last shown. The two switches must therefore stay in step: whatever Current prints has to be
 * reflected in State, or the label goes stale.
 */
#include "src/hud/HudReadout.h"

#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/ui/Text.h"
#include "src/progression/GameData.h"
#include "src/progression/LevelConfig.h"
#include "src/weapon/PlayerGunController.h"
#include "src/weapon/WeaponRoot.h"

namespace UI {

void HudReadout::Describe(engine::Fields& f) {
    f.Field("value", &HudReadout::value);
    f.Field("text", &HudReadout::text);
}

void HudReadout::InjectDependencies(engine::di::Container& container) { container.Call(this, &HudReadout::Init); }

void HudReadout::Init(Data::GameData& gameData, Config::LevelConfig& levelConfig, Weapon::PlayerGunController& guns) {
    _gameData = &gameData;
    _levelConfig = &levelConfig;
    _guns = &guns;
}

std::string HudReadout::Current() const {
    // Before injection the label stays empty.
    if (_gameData == nullptr) return {};
    switch (value) {
        case HudValue::MONEY:
            return std::to_string(_gameData->currency);
        case HudValue::STARS:
            return std::to_string(_gameData->currencyStar) + " \u2605";
        case HudValue::LEVEL:
            return _levelConfig != nullptr ? _levelConfig->GetLevelNameClamped(_gameData->currentLevel) : std::string();
        case HudValue::AMMO: {
            const Weapon::WeaponRoot* weapon = _guns != nullptr ? _guns->currentWeapon() : nullptr;
            if (weapon == nullptr) return {};
            if (weapon->isReloading()) return "RELOAD";
            return std::to_string(weapon->ammoCount()) + " / " + std::to_string(weapon->weaponStats.magazineCapacity());
        }
    }
    return {};
}

std::array<int, 3> HudReadout::State() const {
    // Stands for nothing to show, the case in which Current returns an empty string.
    if (_gameData == nullptr) return {-1, -1, -1};
    switch (value) {
        case HudValue::MONEY:
            return {_gameData->currency, 0, 0};
        case HudValue::STARS:
            return {_gameData->currencyStar, 0, 0};
        case HudValue::LEVEL:
            return {_gameData->currentLevel, 0, 0};
        case HudValue::AMMO: {
            const Weapon::WeaponRoot* weapon = _guns != nullptr ? _guns->currentWeapon() : nullptr;
            if (weapon == nullptr) return {-1, -1, -1};
            // The reload flag is part of the state because the text changes with it: {12, 30, 0}
            // shows "12 / 30", and {12, 30, 1} shows "RELOAD" with the same ammo.
            return {weapon->ammoCount(), weapon->weaponStats.magazineCapacity(), weapon->isReloading() ? 1 : 0};
        }
    }
    return {-1, -1, -1};
}

void HudReadout::Update() {
    engine::Text* label = text.Get();
    // With no label assigned, the Text on the same object is used.
    if (label == nullptr) label = gameObject().GetComponent<engine::Text>();
    if (label == nullptr) return;
    const std::array<int, 3> now = State();
    // The flag forces the first write, whatever the stored state happens to hold at that point.
    if (_hasShown && now == _shownState) return;
    _hasShown = true;
    _shownState = now;
    label->SetText(Current());
}

}  // namespace UI
