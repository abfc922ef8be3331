/*
 * Turns the JSON of a scene or prefab into a Document, a flat list of nodes with component
 * prototypes. Parser walks the JSON once, copies nested prefabs in place and records reference
 * fields as layers without resolving them. When the tree is complete it reads those layers again
 * with Validator as the resolver, which asks Parser::Check where a text leads and stores the
 * answer in the document's table for later builds. Problems go to one shared ReadContext and
 * reading carries on with the next part, so a single run can report many of them.
 */
#include "engine/serial/detail/DocumentLoader.h"

#include "engine/core/Transform.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/TypeRegistry.h"

namespace engine::detail {
namespace {

/// Stands in for an object's own Transform when a reference asks "is this a T?".
const Transform& TransformProbe() {
    // One shared instance is enough, because it is only asked whether a field would accept its
    // type. It is never deleted, so its destructor does not run at exit.
    static const Transform* probe = new Transform();
    return *probe;
}

std::string Quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Declared early because the two classes need each other: Validator calls Parser::Check, and
// Parser owns the Validator.
class Parser;

/// Checks reference texts against the document's tree and records where each leads.
class Validator final : public RefResolver {
public:
    explicit Validator(Parser& parser) : _parser(parser) {}
    bool Resolve(const RefQuery& query, Object*& target, ReadContext& ctx) override;

private:
    Parser& _parser;
};

class Parser {
public:
    Parser(Document& doc, ReadContext& ctx, DocumentLinker& linker)
        : _doc(doc), _ctx(ctx), _linker(linker), _types(TypeRegistry::Global()), _validator(*this) {}

    // With resolveRefs off, reference texts are left alone during the walk, since they may name
    // objects further down the file. CheckReferences turns it on once the tree stands.
    void Run(const Json& root) {
        _ctx.refs = &_validator;
        _ctx.linker = &_linker;
        _ctx.resolveRefs = false;
        _ctx.refsOnly = false;
        if (_doc.isScene) {
            ParseScene(root);
        } else if (!root.is_object()) {
            _ctx.Expected("an object (the prefab's root object)", root);
        } else {
            ParseObject(root, -1, 0, DefaultRootName());
        }
        // Set before the checks, because Check looks into a linked template's root only when that
        // document has this flag. It is set even if the parse reported errors.
        _doc.treeComplete = true;
        CheckReferences();
    }

    bool Check(const RefQuery& query, RefTarget& target, ReadContext& ctx);

private:
    // "prefabs/enemies/raptor.json" gives "raptor". The size test leaves a file called just
    // ".json" with that whole name, and an empty name falls back to "GameObject".
    std::string DefaultRootName() const {
        std::string_view file = _doc.file;
        const auto slash = file.rfind('/');
        if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
        if (file.size() > 5 && file.substr(file.size() - 5) == ".json") file.remove_suffix(5);
        return file.empty() ? "GameObject" : std::string(file);
    }

    // Two shapes are accepted: an object with "roots", or the list itself. A value that is not an
    // object goes straight to ParseRoots, which reports it unless it is an array.
    void ParseScene(const Json& root) {
        if (!root.is_object()) {
            ParseRoots(root);
            return;
        }
        bool hasRoots = false;
        for (auto it = root.begin(); it != root.end(); ++it) {
            PointerScope scope(_ctx, it.key());
            if (it.key() == "roots") {
                // Set as soon as the key is seen, so a malformed list gets only its own error and
                // not also the one about missing roots.
                hasRoots = true;
                ParseRoots(it.value());
            } else {
                _ctx.UnknownKey(it.key(), "a scene");
            }
        }
        if (!hasRoots) _ctx.Fail("a scene needs \"roots\": a list of objects");
    }

    void ParseRoots(const Json& list) {
        if (!list.is_array()) {
            _ctx.Expected("a list of root objects", list);
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            PointerScope scope(_ctx, i);
            ParseObject(list[i], -1, 0, "GameObject");
        }
    }

    // The new index is the old size: with 3 nodes present, the next one is node 3. Nodes are only
    // appended, so indices stay valid and a parent's index is lower than its children's.
    int AddNode(int parent, std::string name) {
        const int index = static_cast<int>(_doc.nodes.size());
        NodeSpec node;
        node.name = std::move(name);
        node.parent = parent;
        _doc.nodes.push_back(std::move(node));
        Attach(parent, index);
        return index;
    }

    // Keeps the downward links in step with node.parent. A parent of -1 means the node is listed
    // among the document's roots.
    void Attach(int parent, int index) {
        if (parent >= 0) {
            _doc.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
        } else {
            _doc.roots.push_back(index);
        }
    }

    // The reference is good only until the next node is added, as push_back may move the vector.
    // Code that parses children should hold the index and ask again.
    NodeSpec& Node(int index) { return _doc.nodes[static_cast<std::size_t>(index)]; }

    // Asked before nodes are appended, so the list never grows past kMaxObjects. The count matters
    // most for prefabs that nest prefabs, where sizes multiply: ten instances of a 100-object
    // prefab need 1000 nodes.
    bool RoomFor(std::size_t more) {
        if (_doc.nodes.size() + more <= kMaxObjects) return true;
        _ctx.Fail("the document expands to more than " + std::to_string(kMaxObjects) + " objects");
        return false;
    }

    // A plain object gets one new node, a prefab instance gets copies of the prefab's nodes, and
    // an instance whose prefab cannot be used gets a plain node in its place. Depth counts nesting
    // in this file only; levels inside an expanded prefab do not add to it.
    void ParseObject(const Json& j, int parent, int depth, const std::string& defaultName) {
        if (depth >= kMaxObjectDepth) {
            _ctx.Fail("objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return;
        }
        if (!j.is_object()) {
            _ctx.Expected("an object (a game object)", j);
            return;
        }
        if (!RoomFor(1)) return;
        auto prefab = j.find("prefab");
        if (prefab == j.end()) {
            const int node = AddNode(parent, defaultName);
            ParseProperties(j, node, depth, nullptr);
            return;
        }
        std::shared_ptr<const Prefab> nested;
        {
            PointerScope scope(_ctx, "prefab");
            if (!prefab->is_string()) {
                _ctx.Expected("a prefab path", *prefab);
            } else {
                nested = _linker.NestPrefab(prefab->get_ref<const std::string&>(), _ctx);
            }
        }
        // The order of the tests matters: null comes first because document() needs a prefab, and
        // RoomFor comes last because it reports an error when it refuses.
        if (nested == nullptr || nested->document().nodes.empty() ||
            !RoomFor(nested->document().nodes.size())) {
            // Keep reading the rest so one run reports everything; overrides cannot be checked.
            const int node = AddNode(parent, defaultName);
            ParseProperties(j, node, depth, nullptr);
            return;
        }
        const int root = Expand(*nested, parent);
        // The instance's own keys are written onto the copied root, so a name or tag given here
        // replaces the prefab's, and keys left out keep the prefab's values.
        ParseProperties(j, root, depth, nested.get());
    }

    /// Copies a loaded prefab's objects in, keeping their order so the prefab's own reference tables
    /// still apply with an offset.
    int Expand(const Prefab& prefab, int parent) {
        const Document& nested = prefab.document();
        // Everything copied moves by this offset. With base 10, nested node 3 with parent 1
        // becomes node 13 with parent 11, and its child indices also grow by 10. Nested node 0
        // takes the instance's parent instead.
        const int base = static_cast<int>(_doc.nodes.size());
        _doc.nodes.reserve(_doc.nodes.size() + nested.nodes.size());
        for (std::size_t i = 0; i < nested.nodes.size(); ++i) {
            NodeSpec node = nested.nodes[i];
            node.parent = i == 0 ? parent : node.parent + base;
            for (int& child : node.children) child += base;
            // Offsets add up over nesting levels: a layer that had base 2 in the nested document
            // gets base 12 when expanded at 10. The prototypes are still shared with the nested
            // prefab at this point; only the pointers were copied.
            for (auto& component : node.components)
                for (auto& layer : component.layers) layer.base += base;
            _doc.nodes.push_back(std::move(node));
        }
        // Only the copied root needs attaching, since the nodes below it already carry shifted
        // child lists.
        Attach(parent, base);
        Link(prefab);
        return base;
    }

    void Link(const Prefab& prefab) {
        // Requires a prefab that is already owned by a shared_ptr. The search keeps one link per
        // prefab however many instances or templates use it.
        const auto shared = prefab.shared_from_this();
        for (const auto& existing : _doc.links)
            if (existing == shared) return;
        _doc.links.push_back(shared);
    }

    /// The keys of an object; `instance` is set for a prefab instance (its overrides are read last).
    void ParseProperties(const Json& j, int node, int depth, const Prefab* instance) {
        // Only remembered during the loop. An override may name a child or component that this
        // same object adds, or a name it sets, so these must be in place first whatever the order
        // of the keys.
        const Json* overrides = nullptr;
        // Not the same as instance being set. If the prefab failed to load, instance is null, but
        // "overrides" still counts as a known key here and is passed over without a second error.
        const bool isInstance = j.contains("prefab");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            PointerScope scope(_ctx, key);
            if (key == "name") {
                if (value.is_string()) {
                    Node(node).name = value.get<std::string>();
                } else {
                    _ctx.Expected("a string", value);
                }
            } else if (key == "tag") {
                if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
                    Node(node).tag = value.get<std::string>();
                } else {
                    _ctx.Expected("a tag name", value);
                }
            } else if (key == "layer") {
                ParseLayer(value, node);
            } else if (key == "active") {
                if (value.is_boolean()) {
                    Node(node).active = value.get<bool>();
                } else {
                    _ctx.Expected("true or false", value);
                }
            } else if (key == "transform") {
                ParseTransform(value, node);
            } else if (key == "components") {
                ParseComponents(value, node);
            } else if (key == "children") {
                if (!value.is_array()) {
                    _ctx.Expected("a list of objects", value);
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    PointerScope child(_ctx, i);
                    ParseObject(value[i], node, depth + 1, "GameObject");
                }
            } else if (key == "prefab") {
                // read by ParseObject
            } else if (key == "overrides" && isInstance) {
                overrides = &value;
            } else {
                _ctx.UnknownKey(key, "a game object");
            }
        }
        if (overrides != nullptr && instance != nullptr) {
            PointerScope scope(_ctx, "overrides");
            ParseOverrides(*overrides, node);
        }
    }

    // On a bad value the node keeps the layer it had: 0 for a new object, or the prefab's layer
    // for an instance root.
    void ParseLayer(const Json& value, int node) {
        if (value.is_string()) {
            const auto& name = value.get_ref<const std::string&>();
            if (auto index = _types.FindLayer(name)) {
                Node(node).layer = *index;
            } else {
                _ctx.Fail("unknown layer " + Quoted(name));
            }
            return;
        }
        if (value.is_number_integer() || value.is_number_unsigned()) {
            // Unsigned values are compared as unsigned, because one beyond the signed range could
            // read as negative. Signed ones need the lower bound as well. So 0 and 31 pass, while
            // -1 and 32 are reported with the value as written.
            const bool inRange = value.is_number_unsigned()
                                     ? value.get<std::uint64_t>() <= 31
                                     : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 31;
            if (inRange) {
                Node(node).layer = value.get<int>();
            } else {
                _ctx.Fail(value.dump() + " is out of range for a layer (0 to 31)");
            }
            return;
        }
        _ctx.Expected("a layer name or number", value);
    }

    // Only the keys present are written, so an instance can set a position and keep the prefab's
    // rotation and scale.
    void ParseTransform(const Json& value, int node) {
        if (!value.is_object()) {
            _ctx.Expected("an object with position, rotation and scale", value);
            return;
        }
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            PointerScope scope(_ctx, key);
            NodeSpec& nodeDesc = Node(node);
            if (key == "position") {
                ReadValue(it.value(), nodeDesc.position, _ctx);
            } else if (key == "rotation") {
                ReadValue(it.value(), nodeDesc.rotation, _ctx);
            } else if (key == "scale") {
                // A single number scales all three axes, so 2 becomes (2, 2, 2). It is read into a
                // local first, so that a failed read leaves the scale as it was.
                if (it.value().is_number()) {
                    float uniform = 1;
                    if (ReadValue(it.value(), uniform, _ctx)) nodeDesc.scale = glm::vec3(uniform);
                } else {
                    ReadValue(it.value(), nodeDesc.scale, _ctx);
                }
            } else {
                _ctx.UnknownKey(key, "a transform");
            }
        }
    }

    // Accepted entries are appended, so on an instance they follow the prefab's own. A rejected
    // entry is reported and skipped, which means component indices count accepted entries and can
    // differ from positions in the JSON list.
    void ParseComponents(const Json& value, int node) {
        if (!value.is_array()) {
            _ctx.Expected("a list of components", value);
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            PointerScope scope(_ctx, i);
            const Json& entry = value[i];
            if (!entry.is_object()) {
                _ctx.Expected("an object with a \"type\"", entry);
                continue;
            }
            const TypeInfo* type = ComponentType(entry);
            if (type == nullptr) continue;
            // At most one entry per object may replace the transform, counting those copied from a
            // prefab. The first stays and a later one is refused; MatchComponent relies on there
            // being a single one.
            if (type->replacesTransform) {
                for (const auto& existing : Node(node).components) {
                    if (existing.type->replacesTransform) {
                        _ctx.Fail("an object has one transform; " + Quoted(existing.type->name) +
                                  " is already there");
                        type = nullptr;
                        break;
                    }
                }
                if (type == nullptr) continue;
            }
            ComponentSpec nodeDesc;
            nodeDesc.type = type;
            auto it = entry.find("enabled");
            if (it != entry.end()) {
                PointerScope enabled(_ctx, "enabled");
                if (it->is_boolean()) {
                    nodeDesc.enabled = it->get<bool>();
                } else {
                    _ctx.Expected("true or false", *it);
                }
            }
            std::unique_ptr<Component> prototype = type->create();
            type->fields->ReadObject(prototype.get(), entry, _ctx, {"type", "enabled"});
            // The layer points into the file's JSON and shares ownership of it. Base is 0 because
            // the text belongs to this document; Expand raises it when another document copies the
            // node. The pointer is saved so that later passes can report the same place.
            if (type->fields->HasRefKeys(entry))
                nodeDesc.layers.push_back({_doc.json, &entry, _doc.refs, 0, _ctx.pointer()});
            nodeDesc.prototype = std::move(prototype);
            Node(node).components.push_back(std::move(nodeDesc));
        }
    }

    // Returns null only after reporting the reason, so callers just skip the entry. A type that is
    // returned is a component and has create set, which ParseComponents depends on.
    const TypeInfo* ComponentType(const Json& entry) {
        auto it = entry.find("type");
        if (it == entry.end()) {
            _ctx.Fail("a component needs a \"type\"");
            return nullptr;
        }
        PointerScope scope(_ctx, "type");
        if (!it->is_string()) {
            _ctx.Expected("a component type name", *it);
            return nullptr;
        }
        const auto& name = it->get_ref<const std::string&>();
        const TypeInfo* type = _types.Find(name);
        if (type == nullptr) {
            _ctx.Fail("unknown component type " + Quoted(name));
            return nullptr;
        }
        if (!type->isComponent) {
            _ctx.Fail(Quoted(name) + " is not a component type");
            return nullptr;
        }
        if (type->create == nullptr) {
            _ctx.Fail(Quoted(name) + " is abstract; name one of its concrete types");
            return nullptr;
        }
        return type;
    }

    /// { "Enemy": { fields }, "Head/Eye:Renderer": { fields } }: fields of the instance's components.
    void ParseOverrides(const Json& value, int root) {
        if (!value.is_object()) {
            _ctx.Expected("an object of component overrides ({\"Type\": {fields}})", value);
            return;
        }
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            PointerScope scope(_ctx, key);
            const auto colon = key.find(':');
            // "Head/Eye:Renderer" splits into path Head/Eye and type Renderer. A key without a
            // colon, such as "Enemy", has an empty path, which Walk answers with the instance root
            // itself.
            const std::string_view path =
                colon == std::string::npos ? std::string_view() : std::string_view(key).substr(0, colon);
            const std::string_view typeName =
                colon == std::string::npos ? std::string_view(key) : std::string_view(key).substr(colon + 1);
            std::string why;
            const int node = Walk(root, path, why);
            if (node < 0) {
                _ctx.Fail("the override names nothing: " + why);
                continue;
            }
            const TypeInfo* type = _types.Find(typeName);
            if (type == nullptr || !type->isComponent) {
                _ctx.Fail("unknown component type " + Quoted(typeName));
                continue;
            }
            ComponentSpec* target = nullptr;
            // A base type name also finds a component of a derived type. The first fitting entry
            // wins, so if two entries fit the name, only the first is changed.
            for (auto& c : Node(node).components) {
                if (c.type == type || type->isInstance(*c.prototype)) {
                    target = &c;
                    break;
                }
            }
            if (target == nullptr) {
                _ctx.Fail("the override names nothing: " + Label(node, root) + " has no " +
                          std::string(typeName));
                continue;
            }
            const Json& fields = it.value();
            if (!fields.is_object()) {
                _ctx.Expected("an object of fields", fields);
                continue;
            }
            if (auto enabled = fields.find("enabled"); enabled != fields.end()) {
                PointerScope e(_ctx, "enabled");
                if (enabled->is_boolean()) {
                    target->enabled = enabled->get<bool>();
                } else {
                    _ctx.Expected("true or false", *enabled);
                }
            }
            // The prototype may be shared with the nested prefab and its other instances, so
            // writing into it would change them all. Fields the override leaves out keep the
            // values of the copy. CheckReferences also writes into prototypes and counts on this
            // one belonging to the document.
            std::unique_ptr<Component> copy = target->type->copy(*target->prototype);
            target->type->fields->ReadObject(copy.get(), fields, _ctx, {"enabled"});
            // Appended behind the nested prefab's layers, so when both set the same reference
            // field the override is applied last and wins.
            if (target->type->fields->HasRefKeys(fields))
                target->layers.push_back({_doc.json, &fields, _doc.refs, 0, _ctx.pointer()});
            target->prototype = std::move(copy);
        }
    }

    // Here scope is the node where the walk began: node 0 of a prefab document is its root, and
    // another starting node is the root of an instance whose overrides are being read.
    std::string Label(int node, int scope) const {
        if (node == scope) return scope == 0 && !_doc.isScene ? "the prefab root" : "the instance root";
        return Quoted(_doc.nodes[static_cast<std::size_t>(node)].name);
    }

public:
    /// The object at `path` below `from` (-1: the scene's roots); -1 with the reason when there is none.
    int Walk(int from, std::string_view path, std::string& why) const {
        // An empty path means the starting object itself, which a scene does not have, so there it
        // is an error.
        if (path.empty()) {
            if (from < 0) why = "a scene reference starts with a root object's name";
            return from;
        }
        int current = from;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = path.find('/', start);
            const std::string_view segment =
                path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
            // "Player/Hand" in a scene looks for Player among the roots, then for Hand among
            // Player's children. When siblings share a name, the first in document order is taken.
            // An empty segment, as in "A//B", matches only an object with an empty name.
            const std::vector<int>& candidates =
                current < 0 ? _doc.roots : _doc.nodes[static_cast<std::size_t>(current)].children;
            int found = -1;
            for (int c : candidates) {
                if (_doc.nodes[static_cast<std::size_t>(c)].name == segment) {
                    found = c;
                    break;
                }
            }
            if (found < 0) {
                if (current < 0) {
                    why = "the scene has no root object " + Quoted(segment);
                } else {
                    why = Label(current, from) + " has no child " + Quoted(segment);
                }
                return -1;
            }
            current = found;
            if (slash == std::string_view::npos) return current;
            start = slash + 1;
        }
    }

    Document& doc() { return _doc; }
    DocumentLinker& linker() { return _linker; }
    void AddLink(const Prefab& prefab) { Link(prefab); }

private:
    /// Second pass: every reference layer this document wrote, read against the finished tree.
    void CheckReferences() {
        // The layers are read a second time with resolving switched on, which sends reference
        // texts to Validator. refsOnly limits the pass to reference fields, as the others were
        // read in the first pass.
        _ctx.resolveRefs = true;
        _ctx.refsOnly = true;
        for (auto& node : _doc.nodes) {
            for (auto& component : node.components) {
                for (const auto& layer : component.layers) {
                    if (layer.table != _doc.refs) continue;  // a nested prefab's, checked when it loaded
                    _ctx.SetPointer(layer.pointer);
                    // The prototype is this document's own (its entries and overrides make fresh copies);
                    // the checking pass only writes null references into it.
                    auto* prototype = const_cast<Component*>(component.prototype.get());
                    component.type->fields->ReadObject(prototype, *layer.fields, _ctx, {"type", "enabled"});
                }
            }
        }
        // Puts the flags back as Run set them and clears the pointer, so that a message added
        // later is not placed at the last component checked.
        _ctx.SetPointer("");
        _ctx.resolveRefs = false;
        _ctx.refsOnly = false;
    }

    Document& _doc;
    ReadContext& _ctx;
    DocumentLinker& _linker;
    TypeRegistry& _types;
    Validator _validator;
};

/// Picks the component a reference means on an object, in the order GetComponent sees them: the
/// transform first, then the entries. `named` narrows to a registered type; "Transform" to the transform.
bool MatchComponent(const NodeSpec& node, const TypeInfo* named, bool wantsTransform, const RefQuery& query,
                    int& index, std::string& why, std::string_view label) {
    // Index of the entry that takes the place of the plain transform, or -1 when the object has
    // none.
    int replacing = -1;
    for (std::size_t i = 0; i < node.components.size(); ++i)
        if (node.components[i].type->replacesTransform) replacing = static_cast<int>(i);
    auto acceptsEntry = [&](std::size_t i) { return query.accepts(*node.components[i].prototype); };

    // A reference without a type tries the transform before the other entries. A plain transform
    // has no entry of its own, so the probe answers for it and the index becomes kTransform (-2);
    // a replacing one is reported by its entry index.
    if (wantsTransform || named == nullptr) {
        const bool transformFits = replacing >= 0 ? acceptsEntry(static_cast<std::size_t>(replacing))
                                                  : query.accepts(TransformProbe());
        if (transformFits) {
            index = replacing >= 0 ? replacing : RefTarget::kTransform;
            return true;
        }
        // Asking for "Transform" by name ends the search here, while a reference without a type
        // goes on to the remaining entries.
        if (wantsTransform) {
            why = "names a Transform, but the field holds a " + std::string(query.wantName) + " reference";
            return false;
        }
    }
    // Tells apart two failures that get different messages: an entry of the named type was found
    // but the field cannot hold it, or no such entry was found. The first does not stop the loop,
    // since a later entry may fit.
    bool sawNamed = false;
    for (std::size_t i = 0; i < node.components.size(); ++i) {
        if (static_cast<int>(i) == replacing) continue;
        const ComponentSpec& c = node.components[i];
        if (named != nullptr && c.type != named && !named->isInstance(*c.prototype)) continue;
        sawNamed = true;
        if (acceptsEntry(i)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    if (named != nullptr && sawNamed) {
        why = "names a " + named->name + ", but the field holds a " + std::string(query.wantName) +
              " reference";
    } else {
        why = "names nothing: " + std::string(label) + " has no " +
              (named != nullptr ? named->name : std::string(query.wantName));
    }
    return false;
}

bool Parser::Check(const RefQuery& query, RefTarget& target, ReadContext& ctx) {
    const std::string text(query.text);
    const std::string quoted = Quoted(text);
    std::string_view body;
    const bool isTemplate = text.rfind("prefab:", 0) == 0;
    // Cuts off the 7 characters of "prefab:" or the single leading character of a reference within
    // the document. "prefab:enemies/raptor:Enemy" leaves path enemies/raptor and type Enemy;
    // without a colon the path is the whole body.
    body = std::string_view(text).substr(isTemplate ? 7 : 1);
    const auto colon = body.find(':');
    const std::string_view path = body.substr(0, colon);
    const std::string_view typeName =
        colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
    // A colon with nothing after it is an error and is not read as a reference without a type.
    if (colon != std::string_view::npos && typeName.empty())
        return ctx.Fail(quoted + " has an empty type name");
    // "Transform" is handled by this flag and not looked up in the registry, because a plain
    // transform is not among the component entries.
    const bool wantsTransform = typeName == "Transform";
    const TypeInfo* named = nullptr;
    if (!typeName.empty() && !wantsTransform) {
        named = _types.Find(typeName);
        if (named == nullptr || !named->isComponent)
            return ctx.Fail(quoted + " names the unknown component type " + Quoted(typeName));
    }
    if (query.wantsGameObject && !typeName.empty())
        return ctx.Fail(quoted + " names a component, but the field holds a GameObject reference");

    if (isTemplate) {
        std::shared_ptr<const Prefab> prefab = _linker.LinkTemplate(path, ctx);
        if (prefab == nullptr) return false;
        Link(*prefab);
        // For a template the path names a prefab, not an object inside it, so the target is its
        // root, node 0. The type stays as text, because the template's component is picked only
        // when it is built.
        target.prefab = prefab;
        target.typeName = std::string(typeName);
        target.node = 0;
        // A prefab still being read (prefabs naming each other) is checked when its template is built.
        const Document& other = prefab->document();
        if (!query.wantsGameObject && other.treeComplete && !other.nodes.empty()) {
            // The index is dropped after the test. Matching here only brings a wrong type to light
            // at load time, with the place where it was written.
            int index = 0;
            std::string why;
            if (!MatchComponent(other.nodes.front(), named, wantsTransform, query, index, why, "its root"))
                return ctx.Fail(quoted + " " + why);
        }
        return true;
    }

    std::string why;
    // In a prefab the path starts below the root object, so an empty path means the root itself.
    // In a scene it starts with the name of a root object.
    const int scope = _doc.isScene ? -1 : 0;
    const int node = Walk(scope, path, why);
    if (node < 0) return ctx.Fail(quoted + " names nothing: " + why);
    target.node = node;
    if (query.wantsGameObject) {
        target.component = RefTarget::kGameObject;
        return true;
    }
    int index = 0;
    const std::string label =
        node == scope ? "the prefab root" : Quoted(_doc.nodes[static_cast<std::size_t>(node)].name);
    if (!MatchComponent(_doc.nodes[static_cast<std::size_t>(node)], named, wantsTransform, query, index, why,
                        label))
        return ctx.Fail(quoted + " " + why);
    target.component = index;
    return true;
}

bool Validator::Resolve(const RefQuery& query, Object*& target, ReadContext& ctx) {
    // The target stays null even on success: nothing is built yet, and this pass only proves that
    // the text leads somewhere and records where.
    target = nullptr;
    std::string key(query.text);
    key += '\n';
    // The wanted type is part of the key because the same text can mean the GameObject for one
    // field and a component for another. BuildResolver puts together the same key, so the two must
    // change together.
    key += query.want->name();
    auto& refs = *_parser.doc().refs;
    // A pair of text and type that passed once is not checked again. Failures are not stored, so a
    // bad text used in several places is reported at each of them.
    if (refs.find(key) != refs.end()) return true;
    RefTarget found;
    if (!_parser.Check(query, found, ctx)) return false;
    refs.emplace(std::move(key), std::move(found));
    return true;
}

}  // namespace

// The caller must set doc.file, doc.isScene and doc.json beforehand. Layers keep addresses inside
// root but hold doc.json to keep them alive, so root has to be the very JSON that doc.json owns.
// Problems are found in ctx, as nothing is returned.
void ParseDocument(Document& doc, const Json& root, ReadContext& ctx, DocumentLinker& linker) {
    Parser parser(doc, ctx, linker);
    parser.Run(root);
}

}  // namespace engine::detail
