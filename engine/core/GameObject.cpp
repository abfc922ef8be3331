/*
 * Builds and tears down scene nodes, moves them between parents and spreads activation through the
 * tree. Ownership sits in sibling lists, either a parent's children or a scene's roots, and
 * reparenting moves the owning pointer from one to the other. Changes of the active flag and of
 * the parent both end in UpdateActiveInHierarchy, which tells the World about each affected
 * component.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), _world(&world) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    // The target already owns a transform from its own constructor, so cloning copies the pose
    // into it instead of adding a second one.
    transform->_clone = [](const Component& source, GameObject& target) -> Component* {
        target.transform().CopyPose(static_cast<const Transform&>(source));
        return &target.transform();
    };
    transform->_awoken = true;
    _transform = transform.get();
    // Goes in first and stays at the front; ReplaceTransform relies on that position.
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t callbacks) {
    Component& c = *component;
    c._gameObject = this;
    c._callbacks = callbacks;
    _components.push_back(std::move(component));
    // If the object is inactive, activation waits until UpdateActiveInHierarchy reaches the
    // component.
    if (_activeInHierarchy && !_destroyPending) _world->ActivateComponent(c);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform& old = *_transform;
    replacement->_gameObject = this;
    replacement->_awoken = true;
    if (replacement->_clone == nullptr) replacement->_clone = old._clone;
    // The pose must be copied before the assignment to the front slot, which destroys `old`.
    replacement->CopyPose(old);
    _transform = replacement.get();
    _components.front() = std::move(replacement);
}

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
    return _parent ? _parent->_children : _scene->_roots;
}

void GameObject::SetParentInternal(GameObject* newParent, int siblingIndex) {
    auto& from = SiblingList();
    // The result is dereferenced unchecked: the object must already be in the list that its
    // `_parent` or `_scene` selects.
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);

    Scene* targetScene = newParent ? newParent->_scene : _scene;
    _parent = newParent;
    if (targetScene != _scene) SetSceneRecursive(targetScene);
    // Looked up again because `_parent` and `_scene` have changed. The index counts after removal:
    // moving A to 1 in [A, B, C] leaves [B, C] and gives [B, A, C]. A negative or too large index
    // appends.
    auto& to = SiblingList();
    const std::size_t at = siblingIndex < 0 ? to.size() : std::min<std::size_t>(std::size_t(siblingIndex), to.size());
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));

    UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    // Children depend on this object only through `now`, so an unchanged value ends the walk for
    // the whole subtree.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    if (_destroyPending) return;
    // Index loops: a callback may add components or children while we walk them.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (now) {
            _world->ActivateComponent(c);
        } else {
            _world->DisableComponent(c);
            if (c._routines > 0) _world->routines().StopAll(&c);
        }
        if (_activeInHierarchy != now) return;  // a callback flipped us again; that call finished the job
    }
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateActiveInHierarchy(now);
}

}  // namespace engine
