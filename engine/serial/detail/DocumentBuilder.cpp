/*
 * Turns a loaded document into live objects in a scene. BuildDocument creates the objects and
 * copies the component prototypes in document order, hands the result to the caller, then reads
 * only the reference fields through BuildResolver, and last runs the after-load hooks.
 * BuildResolver looks a text up in the table filled at load time and turns the stored indices into
 * built objects, so no names are searched here.
 */
#include "engine/serial/detail/DocumentBuilder.h"

#include "engine/core/World.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/PrefabTemplates.h"
#include "engine/serial/TypeRegistry.h"

namespace engine::detail {
namespace {

// Built by appending: GCC 12 at -O3 warns falsely about `"literal" + std::string`.
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

/// Finds what the document's checked reference texts name among the objects just built.
class BuildResolver final : public RefResolver {
public:
    BuildResolver(const BuiltDocument& built, World& world) : _built(built), _world(world) {}

    // Must be called before a layer is read, because Resolve uses the table and offset set here
    // and the table is null until then. The table is borrowed; the layer keeps it alive.
    void SetLayer(const RefLayer& layer) {
        _table = layer.table.get();
        _base = layer.base;
    }

    bool Resolve(const RefQuery& query, Object*& target, ReadContext& ctx) override {
        target = nullptr;
        std::string key(query.text);
        // Same key format as the loader writes: text, newline, wanted type name. One text can
        // therefore lead to different targets for fields of different types.
        key += '\n';
        key += query.want->name();
        auto it = _table->find(key);
        if (it == _table->end()) return ctx.Fail(Quoted(query.text) + " was not checked when loading");
        const RefTarget& t = it->second;
        if (t.prefab != nullptr) {
            target = _world.GetSystem<PrefabTemplates>().Target(*t.prefab, query, t.typeName);
            return true;
        }
        // Stored indices count from the document the text was written in. If a nested prefab was
        // expanded at base 5, its node 2 is object 7 here.
        const std::size_t node = static_cast<std::size_t>(_base + t.node);
        if (node >= _built.objects.size()) return ctx.Fail(Quoted(query.text) + " lies outside the document");
        GameObject* object = _built.objects[node];
        if (t.component == RefTarget::kGameObject) {
            target = object;
        } else if (t.component == RefTarget::kTransform) {
            target = &object->transform();
        } else {
            target = _built.components[node][static_cast<std::size_t>(t.component)];
        }
        return true;
    }

private:
    const BuiltDocument& _built;
    World& _world;
    const RefTable* _table = nullptr;
    int _base = 0;
};

}  // namespace

BuiltDocument BuildDocument(const Document& doc, World& world, Scene& scene, Transform* parent,
                            const std::function<void(const BuiltDocument&)>& beforeRefs) {
    BuiltDocument built;
    const std::size_t count = doc.nodes.size();
    built.objects.resize(count);
    built.components.resize(count);
    world.BeginAwakeBatch();
    // A parent comes before its children in nodes, so its built object already exists when a child
    // is attached to it.
    for (std::size_t i = 0; i < count; ++i) {
        const NodeSpec& nodeDesc = doc.nodes[i];
        GameObject& object = scene.CreateGameObject(nodeDesc.name);
        Transform* parentTransform =
            nodeDesc.parent >= 0 ? &built.objects[static_cast<std::size_t>(nodeDesc.parent)]->transform() : parent;
        if (parentTransform != nullptr) object.transform().SetParent(parentTransform, false);
        object.tag = nodeDesc.tag;
        object.layer = nodeDesc.layer;
        // Before the components: an inactive object's components must not wake.
        if (!nodeDesc.active) object.SetActive(false);
        auto& components = built.components[i];
        components.reserve(nodeDesc.components.size());
        for (const ComponentSpec& c : nodeDesc.components) {
            Component& added = c.type->addCopy(*c.prototype, object);
            if (!c.enabled) added.SetEnabled(false);
            components.push_back(&added);
        }
        Transform& transform = object.transform();
        transform.SetLocalPosition(nodeDesc.position);
        transform.SetLocalRotation(nodeDesc.rotation);
        transform.SetLocalScale(nodeDesc.scale);
        built.objects[i] = &object;
    }
    if (beforeRefs) beforeRefs(built);

    ReadContext ctx(doc.file, false);
    BuildResolver resolver(built, world);
    ctx.refs = &resolver;
    ctx.refsOnly = true;
    // A separate pass over the finished tree, so a reference can lead to an object created after
    // its owner.
    for (std::size_t i = 0; i < count; ++i) {
        const NodeSpec& nodeDesc = doc.nodes[i];
        for (std::size_t c = 0; c < nodeDesc.components.size(); ++c) {
            const ComponentSpec& component = nodeDesc.components[c];
            for (const RefLayer& layer : component.layers) {
                resolver.SetLayer(layer);
                ctx.SetPointer(layer.pointer);
                component.type->fields->ReadObject(built.components[i][c], *layer.fields, ctx,
                                                   {"type", "enabled"});
            }
        }
    }
    // Checked at load, so this only fires if the tree changed under us (a hook renamed something).
    for (const auto& e : ctx.errors()) Debug::LogError(e.Text());

    // Hooks wait until the references of the whole document are applied, so a hook can follow them
    // into other objects. The awake batch is still open at this point.
    for (std::size_t i = 0; i < count; ++i) {
        const NodeSpec& nodeDesc = doc.nodes[i];
        for (std::size_t c = 0; c < nodeDesc.components.size(); ++c)
            if (nodeDesc.components[c].type->afterLoad != nullptr)
                nodeDesc.components[c].type->afterLoad(built.components[i][c]);
    }
    world.EndAwakeBatch();
    return built;
}

}  // namespace engine::detail
