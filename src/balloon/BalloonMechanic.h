#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class GameObject;
}  // namespace engine

namespace Manager {

/// The balloon bonus round: balloons rise one after another and the player shoots them. The balloon
/// kind is not built, so a scene lists only their objects; with none listed the round is over as soon
/// as it starts (every balloon, of none, is done).
class BalloonMechanic : public engine::Component {
public:
    PRIMAL_COMPONENT(BalloonMechanic);
    static void Describe(engine::Fields& f);

    BalloonMechanic() = default;
    BalloonMechanic(const BalloonMechanic& other) : engine::Component(other), balloons(other.balloons) {}

    /// The balloons in release order.
    std::vector<engine::Ref<engine::GameObject>> balloons;

    /// Raised once, when the round is over.
    engine::Event<> OnMechanicComplete;

    void StartMechanic(int weaponIndex);

    int maxBalloonCount() const { return static_cast<int>(balloons.size()); }
    int destroyedBalloonCount() const { return _destroyedBalloonCount; }
    bool hasMechanicStarted() const { return _hasMechanicStarted; }

private:
    bool _hasMechanicStarted = false;
    int _destroyedBalloonCount = 0;
};

}  // namespace Manager
