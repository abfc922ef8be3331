#pragma once
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/autoplay/FireRhythm.h"

namespace engine {
class Button;
class Camera;
class Scene;
}  // namespace engine
namespace Config {
class WeaponOrderConfig;
}
namespace Data {
class GameData;
}
namespace Target {
class BaseEntity;
}

namespace Autoplay {

/// Plays a level as a person would, with one finger on the screen and nothing else: it taps the
/// tap-to-play hint, aims at the head of the nearest living target it can see through the main camera,
/// works the trigger in the current weapon's rhythm (FireRhythms), and presses the next-level and
/// try-again buttons of the level-end panels. It reads the scene (positions, isDead, panels, the saved
/// game's weapon) and only ever acts through the input system; it cannot see the aim wobble, so it does
/// not correct for it. It holds still while an advertisement covers the screen or the game is paused.
class AutoplayBot : public engine::Component {
public:
    /// A finger no mouse or person uses (the mouse is finger 0).
    int fingerId = 9;
    /// Real seconds a panel is on screen before the bot presses it (a person reads it first).
    float readPanelSeconds = 0.4f;
    /// Real seconds after a press on the UI before the next one.
    float uiCooldownSeconds = 0.6f;
    /// Where the current weapon is read from; empty: the scene's level scope's saved game and order.
    Data::GameData* gameData = nullptr;
    Config::WeaponOrderConfig* weaponOrderConfig = nullptr;

    /// Puts a bot into the scene (the --autoplay factory).
    static void AddTo(engine::Scene& scene);

    void Update() override;
    void OnDisable() override;

    /// The weapon the saved game has in hand (DESERT_EAGLE when there is no saved game to read).
    Weapon::WeaponKey CurrentWeapon();

    /// What the bot would aim at now: the entity and the screen point of its head.
    struct Aim {
        Target::BaseEntity* entity = nullptr;
        glm::vec2 screen{0};
    };
    /// The nearest living target in front of the main camera, on the screen and not covered by the UI.
    std::optional<Aim> FindTarget();

    /// Presses made so far, for tools and tests.
    long pressCount() const { return _pressCount; }

private:
    enum class Finger { Up, Aiming, OnUi };

    std::optional<glm::vec2> LevelEndButton();
    std::optional<glm::vec2> TapToPlay();
    bool AdvertisementShowing() const;
    bool Paused() const;
    void DriveUi(glm::vec2 point, bool readyToPress);
    void DriveAim(float realDelta, float gameDelta);
    void Down(glm::vec2 point, Finger as);
    void Move(glm::vec2 point);
    void Up();

    Finger _finger = Finger::Up;
    glm::vec2 _fingerAt{0};
    float _heldFor = 0;
    float _gapLeft = 0;
    float _uiCooldown = 0;
    float _uiSeenFor = 0;
    FireRhythm _rhythm;
    engine::Ref<Target::BaseEntity> _pressTarget;
    long _pressCount = 0;
};

}  // namespace Autoplay
