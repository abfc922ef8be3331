/*
 * Eases the view root towards the stage's targets. SetEntityFocusList sorts them into enemies and
 * others, and LateUpdate does nothing until it has been called. Each frame ComputeTargetDirection
 * picks a direction, from the enemies while one lives and from the others after that, and
 * LateUpdate turns the root part of the way. _priorityLookDir carries an off-screen choice from
 * one frame to the next.
 */
#include "src/movement/PlayerCameraController.h"

#include <typeinfo>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/Fields.h"
#include "src/target/Enemy.h"

namespace Player {
namespace {
// Very short vectors give zero, which the callers read as no direction, instead of a division by
// almost nothing.
glm::vec3 NormalisedOrZero(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0);
}

bool Alive(const Target::BaseEntity* e) { return e != nullptr && !e->isDead; }

float AngleDegrees(const glm::vec3& a, const glm::vec3& b) {
    const float denominator = glm::length(a) * glm::length(b);
    if (denominator < 1e-15f) return 0;
    // Rounding can push the cosine just past 1, where acos would return NaN; the clamp prevents
    // that.
    return glm::degrees(std::acos(glm::clamp(glm::dot(a, b) / denominator, -1.f, 1.f)));
}
}  // namespace

void PlayerCameraController::Describe(engine::Fields& f) { f.Field("playerRoot", &PlayerCameraController::playerRoot); }

void PlayerCameraController::Start() { _mainCamera = engine::Camera::main(world()); }

engine::Transform& PlayerCameraController::Root() const {
    engine::Transform* root = playerRoot.Get();
    return root != nullptr ? *root : transform();
}

void PlayerCameraController::SetEntityFocusList(std::span<Target::BaseEntity* const> entities) {
    _entities.clear();
    _enemiesList.clear();
    _othersList.clear();
    for (Target::BaseEntity* e : entities) {
        if (e == nullptr) continue;
        _entities.emplace_back(e);
        // Exactly Enemy: chests, drones and other kinds are looked at only once the enemies are gone.
        if (typeid(*e) == typeid(Target::Enemy))
            _enemiesList.emplace_back(static_cast<Target::Enemy*>(e));
        else
            _othersList.emplace_back(e);
    }
    // Set even for an empty list; the direction is then zero and the root stays still.
    _hasSetEnemyFocus = true;
}

glm::vec3 PlayerCameraController::DirectionTo(const glm::vec3& point) const {
    return NormalisedOrZero(point - Root().position());
}

glm::vec3 PlayerCameraController::ComputeTargetDirection() {
    bool allEnemiesDead = true;
    for (const auto& enemy : _enemiesList)
        if (Alive(enemy.Get())) allEnemiesDead = false;
    if (!allEnemiesDead) return EnemyLookDirection();

    // Drops a direction kept for enemies that have since died, so it cannot return with a later
    // focus list.
    _priorityLookDir = glm::vec3(0);
    glm::vec3 sum(0);
    int alive = 0;
    for (const auto& other : _othersList) {
        if (!Alive(other.Get())) continue;
        sum += other->transform().position();
        ++alive;
    }
    if (alive == 0) return glm::vec3(0);
    glm::vec3 direction = sum / float(alive) - Root().position();
    // Flattened before normalising: an offset of (3, 5, 4) becomes (3, 0, 4) and then (0.6, 0,
    // 0.8).
    direction.y = 0;
    return NormalisedOrZero(direction);
}

glm::vec3 PlayerCameraController::EnemyLookDirection() {
    if (_priorityLookDir != glm::vec3(0)) {
        // While a kept direction is more than 5 degrees away it wins over everything else, even
        // enemies now on screen. This stops the view from swinging back and forth between two
        // sides.
        if (AngleDegrees(Root().forward(), _priorityLookDir) >= kPriorityReachedAngle) return _priorityLookDir;
        _priorityLookDir = glm::vec3(0);
    }
    engine::Camera* camera = _mainCamera.Get();
    // Sums of physics roots by where each living enemy stands on the screen's horizontal axis.
    glm::vec3 onScreen(0), offLeft(0), offRight(0);
    int onCount = 0, leftCount = 0, rightCount = 0;
    for (const auto& ref : _enemiesList) {
        Target::Enemy* enemy = ref.Get();
        if (!Alive(enemy)) continue;
        const engine::Transform* body = enemy->physicsRoot();
        const glm::vec3 root = body != nullptr ? body->position() : enemy->transform().position();
        // The side is judged by the enemy's own position, while the sums use the physics root.
        // Without a camera, 0.5 makes each living enemy count as on screen.
        const float x = camera != nullptr ? camera->WorldToViewportPoint(enemy->transform().position()).x : 0.5f;
        if (x >= 0 && x <= 1) {
            onScreen += root;
            ++onCount;
        } else if (x < 0) {
            offLeft += root;
            ++leftCount;
        } else {
            offRight += root;
            ++rightCount;
        }
    }
    if (onCount > 0) {
        const glm::vec3 average = onScreen / float(onCount);
        // A zero average is taken as no result and falls through to the next group.
        if (average != glm::vec3(0)) return DirectionTo(average);
    }
    // Left is tried before right: with one enemy at x = -0.2 and another at 1.4, the view turns
    // left and keeps that direction until it is reached.
    if (onCount + leftCount > 0) {
        const glm::vec3 average = (onScreen + offLeft) / float(onCount + leftCount);
        if (average != glm::vec3(0)) return _priorityLookDir = DirectionTo(average);
    }
    if (onCount + rightCount > 0) {
        const glm::vec3 average = (onScreen + offRight) / float(onCount + rightCount);
        if (average != glm::vec3(0)) return _priorityLookDir = DirectionTo(average);
    }
    return glm::vec3(0);
}

void PlayerCameraController::LateUpdate() {
    if (!_hasSetEnemyFocus) return;
    _lastTargetDirection = ComputeTargetDirection();
    // A zero direction has no look rotation: the root stays as it is rather than snapping to the world axes.
    if (_lastTargetDirection == glm::vec3(0)) return;
    engine::Transform& root = Root();
    glm::vec3 up(0, 1, 0);
    if (std::abs(glm::dot(_lastTargetDirection, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    const glm::quat look = glm::quatLookAtLH(_lastTargetDirection, up);
    // Real frame time, so slow motion does not slow the view. A frame of 0.02 s covers 2% of the
    // remaining turn, and the clamp prevents overshoot after a long frame.
    const float factor = glm::clamp(time().unscaledDeltaTime, 0.f, 1.f);
    root.SetRotation(glm::normalize(glm::slerp(root.rotation(), look, factor)));
}

}  // namespace Player
