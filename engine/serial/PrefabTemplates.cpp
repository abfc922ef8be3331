/*
 * Builds each prefab at most once per world, under an inactive holder in a private scene, and
 * leads from a template root back to its prefab. Get does the building, Target goes through it,
 * and PrefabOf searches only what was built. Each map entry shares ownership of its prefab, which
 * keeps the raw pointer used as key valid; prefabs must therefore be owned by a shared_ptr.
 */
#include "engine/serial/PrefabTemplates.h"

#include "engine/serial/Prefab.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

PrefabTemplates::PrefabTemplates(World& world)
    : _world(world), _scene(std::make_unique<Scene>(world, "PrefabTemplates")) {
    _holder = &_scene->CreateGameObject("PrefabTemplates");
    _holder->SetActive(false);
}

PrefabTemplates::~PrefabTemplates() = default;

GameObject* PrefabTemplates::Get(const Prefab& prefab) {
    if (auto it = _built.find(&prefab); it != _built.end()) return it->second.root;
    // Failure is not remembered: every further call logs again, and a prefab that finishes loading
    // later is built then.
    if (!prefab.loaded() || prefab.document().nodes.empty()) {
        Debug::LogError("Prefab '" + prefab.path() + "' has no template: it did not load");
        return nullptr;
    }
    GameObject* root = nullptr;
    detail::BuildDocument(prefab.document(), _world, *_scene, &_holder->transform(),
                          [&](const detail::BuiltDocument& built) {
                              root = built.objects.front();
                              // Registered before references resolve: a template may name its own prefab.
                              _built[&prefab] = Built{prefab.shared_from_this(), root};
                          });
    return root;
}

Object* PrefabTemplates::Target(const Prefab& prefab, const RefQuery& query, std::string_view typeName) {
    GameObject* root = Get(prefab);
    if (root == nullptr) return nullptr;
    if (query.wantsGameObject) return root;
    const TypeInfo* named =
        typeName.empty() || typeName == "Transform" ? nullptr : TypeRegistry::Global().Find(typeName);
    for (const auto& c : root->components()) {
        if (c->IsDestroyPending()) continue;
        // "Transform" means the object's own transform whatever its class, and works without that
        // type being registered.
        if (typeName == "Transform" && c.get() != &root->transform()) continue;
        if (named != nullptr && !named->isInstance(*c)) continue;
        // The type name only narrows the search; the field must still accept the component.
        if (query.accepts(*c)) return c.get();
    }
    return nullptr;
}

const Prefab* PrefabTemplates::PrefabOf(const GameObject& object) const {
    // Spares ordinary objects the scan over all templates.
    if (object.scene() != _scene.get()) return nullptr;
    for (const auto& [prefab, built] : _built)
        if (built.root == &object) return prefab;
    return nullptr;
}

}  // namespace engine
