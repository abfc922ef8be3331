#pragma once
#include <functional>
#include <vector>

#include "engine/serial/detail/Document.h"

namespace engine {
class Component;
class GameObject;
class Scene;
class Transform;
class World;
}  // namespace engine

namespace engine::detail {

struct BuiltDocument {
    /// One per document object, in document order.
    std::vector<GameObject*> objects;
    /// The components made from each object's entries, in entry order.
    std::vector<std::vector<Component*>> components;
};

/// Creates the document's objects (roots in `scene`, or under `parent`), copies the prototypes, then
/// calls `beforeRefs` (templates register themselves there, so templates naming each other resolve),
/// applies the reference layers and runs OnAfterLoad hooks, all inside one awake batch.
BuiltDocument BuildDocument(const Document& doc, World& world, Scene& scene, Transform* parent,
                            const std::function<void(const BuiltDocument&)>& beforeRefs = {});

}  // namespace engine::detail
