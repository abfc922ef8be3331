/*
 * Creates, lists and looks up the root objects that a scene owns.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string objectName) {
    auto object = std::make_unique<GameObject>(*_world, std::move(objectName));
    GameObject& ref = *object;
    ref._scene = this;
    // The object lives on the heap, so the returned reference stays valid when the list grows.
    _roots.push_back(std::move(object));
    return ref;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto& r : _roots) out.push_back(r.get());
    return out;
}

GameObject* Scene::FindRoot(std::string_view rootName) const {
    // Objects awaiting destruction are skipped, so a replacement with the same name can be found.
    for (auto& r : _roots)
        if (r->name == rootName && !r->IsDestroyPending()) return r.get();
    return nullptr;
}

}  // namespace engine
