/*
 * Goes from path to object to rect to centre point, giving nothing at the first lookup that fails,
 * so callers can't tell which one it was.
 */
#include "app/UiPointResolver.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreenPoint.h"

namespace primal {

std::optional<glm::vec2> UiPointResolver::Resolve(engine::World& world, std::string_view path) {
    engine::GameObject* go = world.Find(path);
    if (go == nullptr) return std::nullopt;
    const engine::RectTransform* rect = engine::RectTransform::Of(*go);
    if (rect == nullptr) return std::nullopt;
    return engine::UIScreenPoint::Centre(world, *rect);
}

}  // namespace primal
