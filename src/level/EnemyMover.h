#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class Transform;
}  // namespace engine
namespace Target {
class BaseEntity;
}

namespace Level {

/// The targets of one combat stage: sends them towards the player and reports when every one is dead.
class EnemyMover : public engine::Component {
public:
    PRIMAL_COMPONENT(EnemyMover);
    static void Describe(engine::Fields& f);

    EnemyMover() = default;
    /// A copy keeps the target list; it counts its own deaths.
    EnemyMover(const EnemyMover& other) : engine::Component(other), entitiesToMove(other.entitiesToMove) {}

    /// The stage's targets; every entity below the mover when left empty.
    std::vector<engine::Ref<Target::BaseEntity>> entitiesToMove;
    /// Raised once, when the deaths reach the number of targets.
    std::function<void()> OnAllEnemiesDead;
    int deadEnemyCount = 0;

    void OnAfterLoad();
    void Awake() override;
    void OnDestroy() override;

    /// Every target that still exists walks towards `target`.
    void StartMove(engine::Transform* target);
    /// The targets that still exist (a new list).
    std::vector<Target::BaseEntity*> entities() const;
    bool allUnitsAreDead() const { return deadEnemyCount >= static_cast<int>(entitiesToMove.size()); }

private:
    void OnEntityDead(Target::BaseEntity* entity);
    bool _subscribed = false;
};

}  // namespace Level
