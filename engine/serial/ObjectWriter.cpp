/*
 * Turns a live object tree into a prefab document in two passes. The first walks the whole tree
 * and gives each object a path; the second writes names, poses, components and children, and looks
 * those paths up whenever a field refers to an object. Collecting first is what lets a component
 * near the root refer to something further down. A problem does not stop the write: it is recorded
 * on the shared WriteContext, and the caller gets the document together with the errors.
 */
#include "engine/serial/ObjectWriter.h"

#include <unordered_map>

#include "engine/core/World.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/PrefabTemplates.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {
namespace {

// '/' separates the steps of a path and ':' starts the type suffix, so a name holding either one,
// or no name at all, could not be read back from "@A/B:Type".
bool Referable(const std::string& name) {
    return !name.empty() && name.find_first_of("/:") == std::string::npos;
}

// Paths are taken once, at construction, and keyed by object address, so the tree must not be
// renamed or rearranged while the writer is in use.
class TreeRefWriter final : public RefWriter {
public:
    explicit TreeRefWriter(const GameObject& root) { Collect(root, "", true); }

    // A component is looked up through the object that owns it; the type suffix is then added to
    // that object's text.
    Json Write(const Object& target, bool asGameObject, WriteContext& ctx) override {
        const GameObject* object = dynamic_cast<const GameObject*>(&target);
        const Component* component = nullptr;
        if (object == nullptr) {
            component = dynamic_cast<const Component*>(&target);
            if (component == nullptr) return Fail(ctx, "the reference is neither an object nor a component");
            object = &component->gameObject();
        }
        std::string text;
        // The tree is searched before the templates: when a template itself is written, a
        // reference to its own root becomes "@" and not "prefab:path".
        auto it = _paths.find(object);
        if (it != _paths.end()) {
            if (!it->second.unique)
                return Fail(
                    ctx, "'" + object->name + "' has a sibling of the same name or a name with '/' or ':'");
            text = "@" + it->second.path;
        } else if (const Prefab* prefab = TemplateOf(*object)) {
            text = "prefab:" + prefab->path();
        } else {
            // A child inside a template ends up here too, because PrefabOf recognises template
            // roots only.
            return Fail(ctx, "the reference leads to '" + object->name + "', outside the written tree");
        }
        // The object and its transform share the bare path; the type of the field that reads it
        // decides which one is meant.
        if (asGameObject || component == nullptr || component == &object->transform()) return text;
        const TypeInfo* info = TypeRegistry::Global().FindFor(*component);
        if (info == nullptr)
            return Fail(ctx, "the reference leads to a component of a type that is not registered");
        // "@Path:Type" reads back as the first component of that type.
        for (const auto& c : object->components()) {
            // Only a match ahead of the target matters, since that one would be found in its
            // place. With two Colliders on an object the first is written as "@Path:Collider" and
            // the second fails. An earlier subclass instance blocks it as well, because isInstance
            // accepts derived types.
            if (c.get() == component) break;
            if (info->isInstance(*c))
                return Fail(ctx, "'" + object->name + "' has two " + info->name + " components");
        }
        return text + ":" + info->name;
    }

private:
    struct Entry {
        std::string path;
        bool unique = true;
    };

    // `unique` is handed down, so once an object cannot be named, nothing below it can be either.
    void Collect(const GameObject& object, const std::string& path, bool unique) {
        _paths[&object] = {path, unique};
        const auto& children = object.children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const GameObject& child = *children[i];
            // The first of several siblings with one name stays referable. Children A, B, A get
            // the paths "A", "B" and "A", and only the last is marked as not unique.
            bool first = Referable(child.name);
            for (std::size_t k = 0; k < i && first; ++k) first = children[k]->name != child.name;
            Collect(child, path.empty() ? child.name : path + "/" + child.name, unique && first);
        }
    }

    const Prefab* TemplateOf(const GameObject& object) const {
        // A world without the template system has no templates, so the object counts as an outside
        // one.
        auto* templates = object.world().FindSystem<PrefabTemplates>();
        return templates != nullptr ? templates->PrefabOf(object) : nullptr;
    }

    static Json Fail(WriteContext& ctx, std::string reason) {
        ctx.Fail(std::move(reason));
        return nullptr;
    }

    std::unordered_map<const GameObject*, Entry> _paths;
};

// Compares exactly: -0 counts as zero, but the smallest offset is still written.
bool IsZero(const glm::vec3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

Json WriteVector(const glm::vec3& v, WriteContext& ctx) {
    Json out;
    FieldCodec<glm::vec3>::Write(v, out, ctx);
    return out;
}

// Tag, layer, active flag and pose parts appear only when they differ from "Untagged", 0, active
// and the identity pose; the name is always written.
Json WriteNode(const GameObject& object, WriteContext& ctx) {
    Json out = Json::object();
    out["name"] = object.name;
    if (object.tag != "Untagged") out["tag"] = object.tag;
    if (object.layer != 0) {
        const std::string* layer = TypeRegistry::Global().LayerName(object.layer);
        // A layer without a registered name is kept as its number.
        out["layer"] = layer != nullptr ? Json(*layer) : Json(object.layer);
    }
    if (!object.activeSelf()) out["active"] = false;

    const Transform& t = object.transform();
    Json transform = Json::object();
    if (!IsZero(t.localPosition())) transform["position"] = WriteVector(t.localPosition(), ctx);
    // q and -q are the same rotation, so w = -1 means unrotated just as w = 1 does. The tolerance
    // also drops turns below roughly 0.05 degrees.
    if (std::abs(std::abs(t.localRotation().w) - 1.f) > 1e-7f)
        transform["rotation"] = WriteVector(t.localEulerAngles(), ctx);
    if (t.localScale() != glm::vec3(1)) transform["scale"] = WriteVector(t.localScale(), ctx);
    if (!transform.empty()) out["transform"] = std::move(transform);

    Json components = Json::array();
    ctx.Push("components");
    for (const auto& c : object.components()) {
        if (c->IsDestroyPending()) continue;
        const TypeInfo* info = TypeRegistry::Global().FindFor(*c);
        // A transform of an unregistered type is fully covered by "transform" above. A registered
        // one goes on and gets an entry for its described fields.
        if (c.get() == &object.transform() && info == nullptr) continue;
        // Counts the entries written so far, not the object's components, so that errors point at
        // the place in the output. If the first component is skipped, the second is reported under
        // index 0.
        ctx.Push(components.size());
        if (info == nullptr) {
            // typeid on this reference yields the component's actual class, not Component.
            const Component& unregistered = *c;
            ctx.Fail("a component of '" + object.name + "' (" +
                     detail::Demangle(typeid(unregistered).name()) + ") is not registered and was left out");
        } else {
            Json entry = Json::object();
            entry["type"] = info->name;
            if (!c->enabled()) entry["enabled"] = false;
            info->fields->WriteObject(c.get(), entry, ctx);
            components.push_back(std::move(entry));
        }
        ctx.Pop();
    }
    ctx.Pop();
    if (!components.empty()) out["components"] = std::move(components);

    Json children = Json::array();
    ctx.Push("children");
    for (const auto& child : object.children()) {
        if (child->IsDestroyPending()) continue;
        // Skipped children do not count here either, so the index matches the written array.
        ctx.Push(children.size());
        children.push_back(WriteNode(*child, ctx));
        ctx.Pop();
    }
    ctx.Pop();
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

}  // namespace

// Paths start at `root`, so a reference to its parent or to one of its siblings fails even though
// both are alive. The errors are moved out last because WriteNode is what fills them.
WrittenTree WriteObjectTree(const GameObject& root) {
    WriteContext ctx;
    TreeRefWriter refs(root);
    ctx.refs = &refs;
    WrittenTree written;
    written.json = WriteNode(root, ctx);
    written.errors = std::move(ctx.errors());
    return written;
}

}  // namespace engine
