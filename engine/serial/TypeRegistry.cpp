/*
 * Stores registered types and layer names and finds them by name or C++ type. Types live in a
 * deque that only grows at its end, so the pointers held by both maps and handed to callers stay
 * valid. The first call of Global() also installs the hook that redirects references inside cloned
 * components.
 */
#include "engine/serial/TypeRegistry.h"

namespace engine {

TypeRegistry& TypeRegistry::Global() {
    // Never destroyed: prototypes and assets may outlive static destruction order.
    static TypeRegistry* registry = new TypeRegistry();
    return *registry;
}

TypeRegistry::TypeRegistry() {
    _layers.emplace("Default", 0);
    // Copies made by Instantiate point their references at the copies, through the described fields.
    World::SetCloneRemapper([](Component& copy, const CloneMap& map) {
        // Looked up when a clone is remapped, not during construction, where Global() would
        // re-enter its own initialisation.
        const TypeInfo* info = Global().FindFor(copy);
        // Components of unregistered types are passed over, so their references are not
        // redirected.
        if (info != nullptr && info->fields->HasRefs()) info->fields->Remap(detail::AsObject(copy), map);
    });
}

const TypeInfo& TypeRegistry::Insert(TypeInfo info) {
    // Add returns early for a type already present, so a name found here belongs to a different
    // type.
    if (auto it = _byName.find(info.name); it != _byName.end())
        detail::RegistrationError("the type name '" + info.name + "' is already registered for another type" +
                                  " (does a subclass lack its own PRIMAL_COMPONENT?)");
    _types.push_back(std::move(info));
    const TypeInfo* stored = &_types.back();
    _byName.emplace(stored->name, stored);
    _byType.emplace(stored->type, stored);
    return *stored;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

// Sorted by name, not by order of registration.
std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : _byName) out.push_back(info);
    return out;
}

void TypeRegistry::AddLayer(std::string name, int index) {
    if (index < 0 || index > 31)
        detail::RegistrationError("layer '" + name + "' needs an index from 0 to 31");
    // Adding a name again replaces its index.
    _layers[std::move(name)] = index;
}

std::optional<int> TypeRegistry::FindLayer(std::string_view name) const {
    auto it = _layers.find(name);
    if (it == _layers.end()) return std::nullopt;
    return it->second;
}

const std::string* TypeRegistry::LayerName(int index) const {
    // When several names share an index, the alphabetically first wins: after AddLayer("Base", 0),
    // index 0 is "Base" and no longer "Default".
    for (const auto& [name, i] : _layers)
        if (i == index) return &name;
    return nullptr;
}

}  // namespace engine
