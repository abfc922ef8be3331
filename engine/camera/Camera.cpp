/*
 * Converts points between world, viewport and screen space for a left-handed camera, and builds
 * picking rays. World to viewport goes through the view and projection matrices, while the way
 * back is computed directly from the field of view or orthographic size. The two paths must agree,
 * so a change to projectionMatrix needs its counterpart in ViewportToWorldPoint.
 */
#include "engine/camera/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

namespace engine {

glm::vec2 Camera::targetSize() const {
    if (targetTexture) return {float(targetTexture->width), float(targetTexture->height)};
    const Display& d = world().display;
    return {float(d.width), float(d.height)};
}

glm::vec4 Camera::pixelRect() const {
    // A rect of (0.5, 0, 0.5, 1) on 1920 × 1080 gives (960, 0, 960, 1080).
    const glm::vec2 size = targetSize();
    return {rect.x * size.x, rect.y * size.y, rect.z * size.x, rect.w * size.y};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.w > 0 ? r.z / r.w : 1.f;
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Rotation and translation only: a scaled camera object must not distort the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = projectionMatrix() * view;
    // In perspective w equals the view depth, so it is 0 for points in the camera's own plane; the
    // centre is returned instead of dividing. Points behind the camera come out mirrored, and
    // their negative z tells them apart.
    if (clip.w == 0) return {0.5f, 0.5f, view.z};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
    const glm::vec2 ndc{vp.x * 2 - 1, vp.y * 2 - 1};
    glm::vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, vp.z};
    } else {
        // Half the view height at distance 1: about 0.577 for 60 degrees, so the top edge at depth
        // 10 lies 5.77 above the axis.
        const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {ndc.x * halfH * aspect() * vp.z, ndc.y * halfH * vp.z, vp.z};
    }
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& sp) const {
    const glm::vec4 r = pixelRect();
    // Removes the rect's offset before scaling: x 1200 in a rect starting at 960 and 960 wide
    // gives 0.25. An empty rect gives 0.
    const glm::vec2 v{r.z > 0 ? (sp.x - r.x) / r.z : 0.f, r.w > 0 ? (sp.y - r.y) / r.w : 0.f};
    return ViewportToWorldPoint({v.x, v.y, sp.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& vp) const {
    const glm::vec3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    glm::vec3 direction;
    if (orthographic) {
        direction = transform().forward();
    } else {
        // Perspective rays fan out from the camera position, which needs a near plane above 0; at
        // 0 both points coincide and there is no direction to normalise.
        direction = glm::normalize(nearPoint - transform().position());
    }
    return Ray{nearPoint, direction};
}

Ray Camera::ScreenPointToRay(const glm::vec2& sp) const {
    const glm::vec4 r = pixelRect();
    return ViewportPointToRay({r.z > 0 ? (sp.x - r.x) / r.z : 0.f, r.w > 0 ? (sp.y - r.y) / r.w : 0.f});
}

// The strict comparison keeps the first camera found when depths tie.
Camera* Camera::main(World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera") && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace engine
