#pragma once
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/camera/Ray.h"
#include "engine/camera/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// A view of the world: looks along its transform's +Z. Screen points are in pixels with the origin at
/// the bottom-left of its pixel rect; viewport points are 0–1 over that rect; the z of a screen or
/// viewport point is the distance in front of the camera.
class Camera : public Component {
public:
    PRIMAL_COMPONENT(Camera);
    static void Describe(engine::Fields& f);

    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    /// Half the vertical size of the view in world units (orthographic).
    float orthographicSize = 5;
    /// Normalised viewport: x, y, width, height over the display or the target texture.
    glm::vec4 rect{0, 0, 1, 1};
    /// Cameras draw in increasing depth; the highest-depth enabled camera without a target texture
    /// is the one the player sees last.
    float depth = 0;
    ClearFlags clearFlags = ClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// Physics/render layers drawn (bit per layer).
    int cullingMask = -1;
    /// When set, the camera draws into this texture instead of the display.
    std::shared_ptr<RenderTexture> targetTexture;

    /// Pixel size of what the camera draws into.
    glm::vec2 targetSize() const;
    /// The viewport in pixels: x, y, width, height.
    glm::vec4 pixelRect() const;
    float aspect() const;

    glm::mat4 projectionMatrix() const;
    /// World to camera space (camera space: +Z in front, +Y up, +X right).
    glm::mat4 worldToCameraMatrix() const;

    Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
    Ray ViewportPointToRay(const glm::vec2& viewportPoint) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewportPoint) const;

    /// The enabled camera tagged "MainCamera" with the highest depth, or null.
    static Camera* main(World& world);
};
PRIMAL_ENUM_NAMES(Camera::ClearFlags, Skybox, SolidColor, Depth, Nothing)

}  // namespace engine
