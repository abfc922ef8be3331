#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {
class Text;
}
namespace Config {
class LevelConfig;
}
namespace Data {
class GameData;
}
namespace Weapon {
class PlayerGunController;
}

namespace UI {

/// What a readout shows.
enum class HudValue { MONEY, STARS, LEVEL, AMMO };
PRIMAL_ENUM_NAMES(HudValue, MONEY, STARS, LEVEL, AMMO)

/// A line of the in-level HUD: the money or star balance, the level's display name, or the rounds left
/// in the weapon's magazine. It rewrites its text only when the value changes.
class HudReadout : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(HudReadout);
    static void Describe(engine::Fields& f);

    HudValue value = HudValue::MONEY;
    /// The label written into; this object's own when left empty.
    engine::Ref<engine::Text> text;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Data::GameData& gameData, Config::LevelConfig& levelConfig, Weapon::PlayerGunController& guns);
    void Update() override;

    /// The text for the current state ("" before injection).
    std::string Current() const;

private:
    /// The numbers the text is made of, so a frame without a change builds no text.
    std::array<int, 3> State() const;

    Data::GameData* _gameData = nullptr;
    Config::LevelConfig* _levelConfig = nullptr;
    Weapon::PlayerGunController* _guns = nullptr;
    std::array<int, 3> _shownState{-1, -1, -1};
    bool _hasShown = false;
};

}  // namespace UI
