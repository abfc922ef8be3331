/*
 * Defines the scene node and its typed component access. AddComponent records, while the concrete
 * type is still known, how to clone the component and which update hooks it overrides, then hands
 * it to Attach or ReplaceTransform. The lookups scan the owned components with dynamic_cast and
 * walk children or parents, leaving out components whose destruction is pending. Non-owning
 * pointers lead up to the parent, scene and world, while ownership runs downwards.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;

/// A node of the scene: a name, tag, layer, active flag, a Transform and components. It owns its
/// children and its components. Create one through World::CreateGameObject or Scene::CreateGameObject.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    /// Physics layer index (see the layer table of the physics module).
    int layer = 0;

    Transform& transform() const { return *_transform; }
    World& world() const { return *_world; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsDestroyPending() const { return _destroyPending; }

    /// Adds a component. A type derived from Transform replaces the current transform in place.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // This branch bypasses Attach, so a transform type gets no callback flags and no
        // ActivateComponent call.
        if constexpr (std::is_base_of_v<Transform, T>) {
            auto* replacement = new T(std::forward<A>(args)...);
            // Captures nothing, so it converts to the plain CloneFn pointer. The type T is baked
            // in, which lets code holding only a Component copy the full derived object.
            replacement->_clone = [](const Component& source, GameObject& target) -> Component* {
                return &target.AddComponent<T>(static_cast<const T&>(source));
            };
            ReplaceTransform(std::unique_ptr<Transform>(replacement));
            return *replacement;
        } else {
            auto component = std::make_unique<T>(std::forward<A>(args)...);
            T& ref = *component;
            // A type that can't be copied keeps a null `_clone`.
            if constexpr (std::is_copy_constructible_v<T>) {
                component->_clone = [](const Component& source, GameObject& target) -> Component* {
                    return &target.AddComponent<T>(static_cast<const T&>(source));
                };
            }
            // The flags come from T at compile time: overriding Update and LateUpdate gives 1 | 4
            // = 5.
            Attach(std::move(component), detail::CallbackFlags<T>());
            return ref;
        }
    }

    // Returns the first match in list order, where the transform comes first. T may be a base
    // class, and disabled components count too.
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (!c->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Appends to `out` without clearing it, which lets GetComponentsInChildren gather a whole
    // subtree in one vector.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (!c->_destroyPending)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
        // skipped. The search covers this object first, then each child's subtree in depth-first
        // order.
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents(out);
        for (auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        // Starts at this object. An inactive one is passed over but the climb goes on, since an
        // ancestor may still be active.
        for (const GameObject* g = this; g != nullptr; g = g->_parent)
            if (includeInactive || g->_activeInHierarchy)
                if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    // Unlike the lookups, this list still holds components whose destruction is pending.
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    GameObject* parent() const { return _parent; }

private:
    friend class Transform;
    friend class Scene;
    friend class World;
    friend class Component;

    void Attach(std::unique_ptr<Component> component, std::uint8_t callbacks);
    void ReplaceTransform(std::unique_ptr<Transform> replacement);
    void SetParentInternal(GameObject* newParent, int siblingIndex);
    // An object without a parent needs a non-null `_scene` here, because its siblings are the
    // scene's roots.
    std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene);

    World* _world;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    // Points at the object owned by `_components.front()`; ReplaceTransform updates both together.
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    bool _activeSelf = true;
    // Cached result of `_activeSelf` combined with the parent's value, so reads need no climb.
    // UpdateActiveInHierarchy must run whenever either input changes.
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
};

// Defined here because the body needs the complete GameObject, which Component.h only
// forward-declares.
template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine
