/*
 * Finds the screen pixel at the middle of a UI rect by refreshing the layout, averaging two
 * opposite corners and, under a world-space root canvas, projecting the result through the main
 * camera.
 */
#include "engine/ui/UIScreenPoint.h"

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

std::optional<glm::vec2> UIScreenPoint::Centre(World& world, const RectTransform& rect) {
    // The outermost canvas decides how the tree reaches the screen.
    const Canvas* root = nullptr;
    for (const GameObject* g = &rect.gameObject(); g != nullptr; g = g->parent()) {
        const RectTransform* rt = RectTransform::Of(*g);
        // No break here: a later match lies further out, so the last one found is the root.
        if (rt != nullptr && rt->parts().canvas != nullptr) root = rt->parts().canvas;
    }
    if (root == nullptr) return std::nullopt;

    world.GetSystem<UISystem>().UpdateLayout();
    glm::vec3 corners[4];
    rect.GetWorldCorners(corners);
    // The midpoint of a diagonal holds under rotation too: (10, 20) and (50, 60) give (30, 40).
    const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    if (root->renderMode != RenderMode::WorldSpace) return glm::vec2(centre);
    const Camera* camera = Camera::main(world);
    if (camera == nullptr) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(centre);
    if (screen.z <= 0) return std::nullopt;
    return glm::vec2(screen);
}

}  // namespace engine
