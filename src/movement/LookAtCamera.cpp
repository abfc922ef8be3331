/*
 * Turns a head a little each frame in relation to a wandering point near the main camera. The
 * first instance to pass the shared deadline picks the new offset for all of them, and the others
 * find the deadline already moved on.
 */
#include "src/movement/LookAtCamera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"

namespace Player {

void LookAtCamera::Start() { _mainCamera = engine::Camera::main(world()); }

void LookAtCamera::LateUpdate() {
    const double now = time().unscaledTime;
    if (now > _nextRandomLookOffsetSetTime) {
        _nextRandomLookOffsetSetTime = now + world().random.Range(1.f, 2.5f);
        // Shifting the unit circle down by 1 puts the vertical offset between -2 and 0, so the
        // point is never above the camera.
        _randomLookOffet = world().random.InsideUnitCircle() - glm::vec2(0, 1);
    }
    engine::Camera* camera = _mainCamera.Get();
    if (camera == nullptr) return;
    const engine::Transform& eye = camera->transform();
    const glm::vec3 aim = eye.position() + eye.right() * _randomLookOffet.x + eye.up() * _randomLookOffet.y;
    const glm::vec3 offset = transform().position() - aim;
    const float length = glm::length(offset);
    if (length <= 1e-5f) return;
    const glm::vec3 direction = offset / length;
    glm::vec3 up(0, 1, 0);
    // A direction nearly parallel to up has no defined look rotation, so another up axis is used.
    if (std::abs(glm::dot(direction, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    const float factor = glm::clamp(kTurnRate * time().unscaledDeltaTime, 0.f, 1.f);
    transform().SetRotation(
        glm::normalize(glm::slerp(transform().rotation(), glm::quatLookAtLH(direction, up), factor)));
}

}  // namespace Player
