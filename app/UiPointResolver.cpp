#include "app/UiPointResolver.h"

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace primal {

std::optional<glm::vec2> UiPointResolver::Resolve(engine::World& world, std::string_view path) {
    engine::GameObject* go = world.Find(path);
    if (go == nullptr) return std::nullopt;
    const engine::RectTransform* rect = engine::RectTransform::Of(*go);
    if (rect == nullptr) return std::nullopt;
    // The outermost canvas decides how the tree reaches the screen.
    const engine::Canvas* root = nullptr;
    for (const engine::GameObject* g = go; g != nullptr; g = g->parent()) {
        const engine::RectTransform* rt = engine::RectTransform::Of(*g);
        if (rt != nullptr && rt->parts().canvas != nullptr) root = rt->parts().canvas;
    }
    if (root == nullptr) return std::nullopt;

    world.GetSystem<engine::UISystem>().UpdateLayout();
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    if (root->renderMode != engine::RenderMode::WorldSpace) return glm::vec2(centre);
    const engine::Camera* camera = engine::Camera::main(world);
    if (camera == nullptr) return std::nullopt;
    const glm::vec3 screen = camera->WorldToScreenPoint(centre);
    if (screen.z <= 0) return std::nullopt;
    return glm::vec2(screen);
}

}  // namespace primal
