#pragma once
// The loaded form of a scene or prefab file: a flat, pre-ordered list of objects whose components are
// prototypes (filled, world-free copies). Prefab instances are expanded in place, so building a
// document is copying prototypes and resolving references; nothing is parsed again.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/Json.h"

namespace engine {
class Prefab;
class TypeInfo;
}  // namespace engine

namespace engine::detail {

/// Where a reference text of a document leads.
struct RefTarget {
    static constexpr int kGameObject = -1;
    static constexpr int kTransform = -2;
    /// Object index in the document (relative to the table's document), or within the template.
    int node = 0;
    /// Component index among the object's component entries, or kGameObject / kTransform.
    int component = kGameObject;
    /// Set for "prefab:" references: the target is on that template's root, found when it is built.
    /// Owned: a table outlives the document that made it when other documents expanded that one.
    std::shared_ptr<const Prefab> prefab;
    /// The ":Type" of a "prefab:" reference (empty when none was given).
    std::string typeName;
};

/// Reference texts of one document, checked at load: key = text + '\n' + requested type.
using RefTable = std::unordered_map<std::string, RefTarget>;

/// One JSON object whose reference fields still have to be applied to a built component. It holds
/// what it points into, so a document stays buildable after the prefabs it expanded were released.
struct RefLayer {
    std::shared_ptr<const Json> file;
    const Json* fields = nullptr;
    /// The document the texts belong to (its own table, or a nested prefab's).
    std::shared_ptr<const RefTable> table;
    /// Index of that document's first object in this document.
    int base = 0;
    /// Where the object is, for messages.
    std::string pointer;
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;
    /// Every field except references; copied into each built object.
    std::shared_ptr<const Component> prototype;
    bool enabled = true;
    /// Applied in order after the whole tree exists (nested prefab's layers first, overrides after).
    std::vector<RefLayer> layers;
};

struct NodeSpec {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    int parent = -1;
    std::vector<int> children;
    std::vector<ComponentSpec> components;
};

struct Document {
    /// The file for messages ("prefabs/enemies/raptor.json").
    std::string file;
    bool isScene = false;
    std::vector<NodeSpec> nodes;
    /// Objects without a parent (a prefab has exactly one: node 0).
    std::vector<int> roots;
    std::shared_ptr<RefTable> refs = std::make_shared<RefTable>();
    /// The file's JSON, which the reference layers point into.
    std::shared_ptr<const Json> json;
    /// Prefabs this document uses (nested instances, templates); keeps their tables and JSON alive.
    std::vector<std::shared_ptr<const Prefab>> links;
    /// True once every object is parsed (templates of a prefab still loading are checked then).
    bool treeComplete = false;
};

}  // namespace engine::detail
