#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/serial/Fields.h"
#include "engine/serial/TypeNames.h"

namespace engine {

/// Everything the content loader needs to know about one registered type.
class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    const FieldList* fields = nullptr;
    bool isComponent = false;
    /// A Transform subclass: adding it replaces the object's transform.
    bool replacesTransform = false;

    // Components. Prototypes live outside any world: created and copied without a game object.
    // create, copy and addCopy are null for an abstract type.
    std::unique_ptr<Component> (*create)() = nullptr;
    std::unique_ptr<Component> (*copy)(const Component&) = nullptr;
    /// Adds a copy of the prototype to the object (the transform is replaced for Transform subclasses).
    Component& (*addCopy)(const Component& prototype, GameObject& target) = nullptr;
    /// Whether a component is of this type (or derives from it).
    bool (*isInstance)(const Component&) = nullptr;

    // Plain types (config assets); null for an abstract type.
    std::shared_ptr<void> (*createPlain)() = nullptr;

    /// The type's OnAfterLoad(), run once the whole document is built; null when it has none.
    void (*afterLoad)(void* object) = nullptr;
};

/// A type that wants a look at its fields once everything of its document is loaded (references
/// resolved), e.g. to fill a list from its children when the author left it empty.
template <class T>
concept HasAfterLoad = requires(T& t) {
    t.OnAfterLoad();
};

/// Every type content may name, by name and by C++ type; plus the layer names. Process-wide, as the
/// clone remapper it installs into World is. Each library adds its types in one Register<Lib>Types().
class TypeRegistry {
public:
    static TypeRegistry& Global();

    /// Registers T under T::kTypeName (one line per type). Registering again is harmless; a name
    /// taken by another type stops the program with a message.
    template <class T>
    const TypeInfo& Add();

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    /// The registration of a component's own type.
    const TypeInfo* FindFor(const Component& component) const {
        return Find(std::type_index(typeid(component)));
    }
    std::vector<const TypeInfo*> Types() const;

    /// A layer name content may use instead of the number (the physics module adds its table).
    void AddLayer(std::string name, int index);
    std::optional<int> FindLayer(std::string_view name) const;
    /// The name of a layer, or null when it has none.
    const std::string* LayerName(int index) const;

private:
    TypeRegistry();
    const TypeInfo& Insert(TypeInfo info);

    std::deque<TypeInfo> _types;
    std::map<std::string, const TypeInfo*, std::less<>> _byName;
    std::unordered_map<std::type_index, const TypeInfo*> _byType;
    std::map<std::string, int, std::less<>> _layers;
};

template <class T>
const TypeInfo& TypeRegistry::Add() {
    static_assert(
        requires { T::kTypeName; },
        "name the type: PRIMAL_COMPONENT(Name) in a component, PRIMAL_TYPE_NAME(Name) in a plain struct");
    static_assert(Describable<T>,
                  "a registered type lists its fields in static void Describe(engine::Fields&)");
    // An abstract base is registered for its name only: "@Path:Base" and overrides keyed "Base" find
    // its subclasses, but content cannot create one.
    constexpr bool kConcrete = !std::is_abstract_v<T>;
    static_assert(!kConcrete || std::is_default_constructible_v<T>,
                  "registered types are created by content: default-constructible");
    static_assert(!kConcrete || std::is_copy_constructible_v<T>,
                  "registered types are copied by Instantiate: copy-constructible");
    if (const TypeInfo* existing = Find<T>()) return *existing;
    TypeInfo info;
    info.name = T::kTypeName;
    info.type = std::type_index(typeid(T));
    info.fields = &FieldsOf<T>();
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        info.replacesTransform = std::is_base_of_v<Transform, T>;
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (kConcrete) {
            info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
            info.copy = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
            info.addCopy = [](const Component& prototype, GameObject& target) -> Component& {
                return target.AddComponent<T>(static_cast<const T&>(prototype));
            };
        }
    } else if constexpr (kConcrete) {
        info.createPlain = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    }
    if constexpr (HasAfterLoad<T>) {
        info.afterLoad = [](void* object) { detail::ObjectAs<T>(object).OnAfterLoad(); };
    }
    return Insert(std::move(info));
}

}  // namespace engine
