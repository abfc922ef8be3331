#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/di/Injectable.h"
#include "engine/serial/TypeNames.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Fields;
}
namespace Signals {
class GameSignals;
}

namespace Weapon {

/// The full-screen touch surface of the play area (on a background-target graphic of the UI root, so it
/// only hears presses that land on no other element). It reports press, hold (every frame while
/// pressed) and release in screen pixels to its receiver. Without a receiver it raises the fire
/// requests on the bus itself with the raw screen point, ignoring touches while the game is paused.
class PlayerTapHitDetector : public engine::Component,
                             public engine::di::IInjectable,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IPointerMoveHandler {
public:
    PRIMAL_COMPONENT(PlayerTapHitDetector);
    static void Describe(engine::Fields&) {}

    /// Told about the touches; `point` is the screen position with z = 0.
    class IPLayerTapHitDetectorReceiver {
    public:
        virtual ~IPLayerTapHitDetectorReceiver() = default;
        virtual void OnDown(glm::vec3 point) = 0;
        virtual void OnUp(glm::vec3 point) = 0;
        virtual void OnHold(glm::vec3 point) = 0;
    };

    PlayerTapHitDetector() = default;
    /// A copy is not pressed and has no receiver or bus of its own until it is injected.
    PlayerTapHitDetector(const PlayerTapHitDetector& other)
        : engine::Component(other), engine::di::IInjectable(other) {}

    /// Set by the tap-to-world step when it first runs; null until then.
    IPLayerTapHitDetectorReceiver* receiver = nullptr;
    bool isPressing() const { return _isPressing; }
    /// The latest pointer event.
    const engine::PointerEventData& pointerEventData() const { return _pointerEventData; }

    void InjectDependencies(engine::di::Container& container) override;
    void Init(Signals::GameSignals& gameSignals);

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnPointerMove(const engine::PointerEventData& data) override;
    void Update() override;
    void OnDisable() override;

private:
    static glm::vec3 Point(const engine::PointerEventData& data) { return {data.position, 0}; }
    bool Paused() const;

    Signals::GameSignals* _gameSignals = nullptr;
    engine::PointerEventData _pointerEventData;
    bool _isPressing = false;
};

}  // namespace Weapon
