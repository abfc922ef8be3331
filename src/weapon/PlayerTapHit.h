#pragma once
#include <glm/vec3.hpp>

#include "engine/camera/Ray.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/PlayerTapHitDetector.h"

namespace engine {
class Camera;
class Fields;
}  // namespace engine
namespace Signals {
class GameSignals;
}
namespace UI {
class UIRoot;
}

namespace Weapon {

class IPlayerTapHitReceiver;

/// Turns the touch surface's presses into world target points: adds the weapon's screen offset and
/// the settling aim wobble, casts the camera ray (default ray-cast layers, 100 units; empty sky aims
/// at the ray's far end) and hands the point to the receiver. Raises the fire requests on the bus with
/// the adjusted screen point. Ignores everything while the game is paused or control is disabled.
class PlayerTapHit : public engine::Component,
                     public engine::di::IInjectable,
                     public PlayerTapHitDetector::IPLayerTapHitDetectorReceiver {
public:
    PRIMAL_COMPONENT(PlayerTapHit);
    static void Describe(engine::Fields&) {}

    static constexpr float kRayLength = 100;
    static constexpr float kReferenceScreenHeight = 1920;

    PlayerTapHit() = default;
    PlayerTapHit(const PlayerTapHit& other)
        : engine::Component(other), engine::di::IInjectable(other), PlayerTapHitDetector::IPLayerTapHitDetectorReceiver(other) {}

    void InjectDependencies(engine::di::Container& container) override;
    /// The UI root is where the touch surface is looked for (the whole world when absent).
    void Init(Signals::GameSignals& gameSignals, IPlayerTapHitReceiver& playerTapHitReceiver, UI::UIRoot* uiRoot);

    void Start() override;
    void OnDestroy() override;

    void OnDown(glm::vec3 point) override;
    void OnUp(glm::vec3 point) override;
    void OnHold(glm::vec3 point) override;

    /// Stops aiming (around the fortune wheel's spin); a running press is released at the raw pointer.
    void DisableControl();
    void EnableControl() { _isDisabled = false; }

    /// A weapon's screen offset (pixels at 1920 px screen height) on a screen of this height.
    static glm::vec3 ScaledOffset(const glm::vec3& weaponOffset, int screenHeight) {
        return weaponOffset * (static_cast<float>(screenHeight) / kReferenceScreenHeight);
    }
    /// The screen point a press at `point` aims at now: offset and wobble added.
    glm::vec3 AdjustedPoint(glm::vec3 point) const;
    /// The aim wobble now, in screen pixels.
    glm::vec3 AimError() const;
    /// Where the camera ray through a screen point meets the world.
    glm::vec3 WorldPoint(glm::vec3 screenPoint);
    float holdTimer() const { return _holdTimer; }
    bool hasDown() const { return _hasDown; }
    /// The camera the rays start from (the rig's output camera unless set).
    void SetCamera(engine::Camera* camera);

private:
    bool Ignored() const;
    engine::Camera* Camera();

    Signals::GameSignals* _gameSignals = nullptr;
    IPlayerTapHitReceiver* _playerTapHitReceiver = nullptr;
    UI::UIRoot* _uiRoot = nullptr;
    engine::Ref<PlayerTapHitDetector> _playerTapHitDetector;
    engine::Ref<engine::Camera> _mainCamera;
    bool _hasDown = false;
    bool _isDisabled = false;
    float _holdTimer = 0;
    bool _warnedNoCamera = false;
};

}  // namespace Weapon
