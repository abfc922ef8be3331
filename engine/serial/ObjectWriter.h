#pragma once
#include "engine/serial/ContentError.h"
#include "engine/serial/Json.h"

namespace engine {

class GameObject;

/// A live object tree written as a prefab document.
struct WrittenTree {
    Json json;
    /// What could not be written: unregistered components, references leaving the tree or naming
    /// an object ambiguously (siblings of the same name).
    ContentErrors errors;
};

/// Writes `root` and everything below it: names, tags, layers, active flags, local poses, every
/// registered component with all its described fields, children. References inside the tree become
/// "@Path" / "@Path:Type" relative to the root, references to templates "prefab:path".
WrittenTree WriteObjectTree(const GameObject& root);

}  // namespace engine
