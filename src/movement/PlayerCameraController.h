#pragma once
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Camera;
class Fields;
class Transform;
}  // namespace engine
namespace Target {
class BaseEntity;
class Enemy;
}  // namespace Target

namespace Player {

/// Turns the player's view root towards the living enemies of the stage (the camera rig follows the
/// root). Enemies on screen are averaged; when none is on screen the root keeps turning towards the side
/// where they went until it faces that direction. With every enemy dead it turns, horizontally only,
/// towards the other living targets (chests, drones).
class PlayerCameraController : public engine::Component {
public:
    PRIMAL_COMPONENT(PlayerCameraController);
    static void Describe(engine::Fields& f);

    PlayerCameraController() = default;
    /// A copy keeps the authored root, not the focus list.
    PlayerCameraController(const PlayerCameraController& other)
        : engine::Component(other), playerRoot(other.playerRoot) {}

    /// The view root that is turned.
    engine::Ref<engine::Transform> playerRoot;

    /// Degrees within which a priority direction counts as reached.
    static constexpr float kPriorityReachedAngle = 5;

    void Start() override;
    void LateUpdate() override;

    /// The stage's targets to look at; replaces the previous list.
    void SetEntityFocusList(std::span<Target::BaseEntity* const> entities);

    bool hasSetEnemyFocus() const { return _hasSetEnemyFocus; }
    /// The direction kept until reached (zero when none).
    glm::vec3 priorityLookDir() const { return _priorityLookDir; }
    /// The direction aimed at in the last frame (zero when the rotation was left alone).
    glm::vec3 lastTargetDirection() const { return _lastTargetDirection; }
    std::size_t enemyCount() const { return _enemiesList.size(); }
    std::size_t otherCount() const { return _othersList.size(); }

    /// The direction the view root turns to now (zero: leave it); also updates the priority direction.
    glm::vec3 ComputeTargetDirection();

private:
    glm::vec3 EnemyLookDirection();
    glm::vec3 DirectionTo(const glm::vec3& point) const;
    engine::Transform& Root() const;

    std::vector<engine::Ref<Target::BaseEntity>> _entities;
    std::vector<engine::Ref<Target::Enemy>> _enemiesList;
    std::vector<engine::Ref<Target::BaseEntity>> _othersList;
    engine::Ref<engine::Camera> _mainCamera;
    glm::vec3 _priorityLookDir{0};
    glm::vec3 _lastTargetDirection{0};
    bool _hasSetEnemyFocus = false;
};

}  // namespace Player
