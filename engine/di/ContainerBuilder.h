#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"

namespace engine::di {

class ContainerBuilder;

/// Refines one registration: `builder.Register<GameSpeed>().As<IGameSpeed>().AsSelf();`
template <class T>
class RegistrationBuilder {
public:
    /// Resolvable as the interface I. Without AsSelf, the registration is then no longer resolvable as T.
    template <class I>
    RegistrationBuilder& As();
    RegistrationBuilder& AsSelf();

private:
    friend class ContainerBuilder;
    RegistrationBuilder(ContainerBuilder& b, std::size_t i) : _builder(&b), _index(i) {}
    ContainerBuilder* _builder;
    std::size_t _index;
};

/// Collects registrations; Build() makes the container and constructs every scoped registration at once,
/// so wiring mistakes (unregistered types, cycles, double registrations) surface there as DiError.
class ContainerBuilder {
public:
    // Room for a level scene's registrations without regrowing.
    ContainerBuilder() {
        _registrations.reserve(64);
        _entries.reserve(64);
    }

    /// Constructed by the container; its constructor's reference parameters are resolved.
    template <class T>
    RegistrationBuilder<T> Register(Lifetime lifetime = Lifetime::Scoped) {
        static_assert(detail::ConstructorArity<T>() != std::size_t(-1),
                      "no constructor taking only references to registered types was found");
        detail::Registration r = Base<T>();
        r.lifetime = lifetime;
        r.eager = lifetime == Lifetime::Scoped;
        r.create = [](Container& c, bool& owned) -> void* {
            owned = true;
            return detail::ConstructWith<T>(c, std::make_index_sequence<detail::ConstructorArity<T>()>{});
        };
        return Add<T>(std::move(r));
    }

    /// An entry point: constructed at build; Start (IStartable) runs once after the build, Tick
    /// (ITickable) every frame.
    template <class T>
    RegistrationBuilder<T> RegisterEntryPoint() {
        static_assert(std::is_base_of_v<IStartable, T> || std::is_base_of_v<ITickable, T>,
                      "an entry point implements IStartable or ITickable");
        return Register<T>();
    }

    /// An object that exists already; the caller keeps ownership.
    template <class T>
    RegistrationBuilder<T> RegisterInstance(T& instance) {
        detail::Registration r = Base<T>();
        T* p = &instance;
        r.create = [p](Container&, bool& owned) -> void* {
            owned = false;
            return p;
        };
        return Add<T>(std::move(r));
    }

    /// Made by a function on first use (or at build when `eager`); owned by the container when `owned`.
    template <class T>
    RegistrationBuilder<T> RegisterFactory(std::function<T*(Container&)> factory, bool owned = true,
                                           bool eager = false) {
        detail::Registration r = Base<T>();
        r.eager = eager;
        r.create = [factory = std::move(factory), owned](Container& c, bool& own) -> void* {
            own = owned;
            return factory(c);
        };
        return Add<T>(std::move(r));
    }

    /// A component found in the scope's scene (inactive objects included); an error at build when absent.
    template <class T>
    RegistrationBuilder<T> RegisterComponentInHierarchy() {
        detail::Registration r = Base<T>();
        r.eager = true;  // a missing component is a wiring error known at build time
        Scene* scene = _scene;
        r.create = [scene](Container&, bool& owned) -> void* {
            owned = false;
            T* found = nullptr;
            if (scene != nullptr)
                for (auto& root : scene->roots())
                    if ((found = root->template GetComponentInChildren<T>(true)) != nullptr) break;
            if (found == nullptr) throw DiError("no " + TypeName<T>() + " was found in the scene hierarchy");
            return found;
        };
        return Add<T>(std::move(r));
    }

    /// A component on a new copy of `prefab`, made and injected on first use; the copy lives in the scene.
    template <class T>
    RegistrationBuilder<T> RegisterComponentInNewPrefab(const GameObject& prefab) {
        detail::Registration r = Base<T>();
        r.eager = false;
        const GameObject* source = &prefab;
        auto injector = _injector;
        r.create = [source, injector](Container& c, bool& owned) -> void* {
            owned = false;
            GameObject& copy = source->world().Instantiate(*source);
            T* component = copy.GetComponentInChildren<T>(true);
            if (component == nullptr)
                throw DiError("the template '" + source->name + "' has no " + TypeName<T>());
            if (injector) injector(copy, c);
            return component;
        };
        return Add<T>(std::move(r));
    }

    /// The scene that hierarchy registrations search.
    void SetScene(Scene* scene) { _scene = scene; }
    /// Injects the components of an object made by the container (prefab copies).
    void SetObjectInjector(std::function<void(GameObject&, Container&)> injector) { _injector = std::move(injector); }

    std::unique_ptr<Container> Build();

private:
    template <class T>
    friend class RegistrationBuilder;

    template <class T>
    static detail::Registration Base() {
        detail::Registration r;
        r.type = &typeid(T);
        r.eager = false;
        r.destroy = [](void* p) { delete static_cast<T*>(p); };
        if constexpr (std::is_base_of_v<IStartable, T>)
            r.asStartable = [](void* p) -> IStartable* { return static_cast<T*>(p); };
        if constexpr (std::is_base_of_v<ITickable, T>)
            r.asTickable = [](void* p) -> ITickable* { return static_cast<T*>(p); };
        return r;
    }
    template <class T>
    RegistrationBuilder<T> Add(detail::Registration r) {
        _registrations.push_back(std::move(r));
        _entries.push_back(Entry{{}, {&typeid(T), &detail::Upcast<T, T>}, false});
        return RegistrationBuilder<T>(*this, _registrations.size() - 1);
    }

    struct ServiceEntry {
        const std::type_info* type;
        void* (*cast)(void*);
    };
    struct Entry {
        std::vector<ServiceEntry> services;
        ServiceEntry self;
        bool explicitServices;
    };
    std::vector<detail::Registration> _registrations;
    std::vector<Entry> _entries;
    Scene* _scene = nullptr;
    std::function<void(GameObject&, Container&)> _injector;
};

template <class T>
template <class I>
RegistrationBuilder<T>& RegistrationBuilder<T>::As() {
    static_assert(std::is_base_of_v<I, T> || std::is_same_v<I, T>, "As<I>: the type does not implement I");
    auto& e = _builder->_entries[_index];
    e.explicitServices = true;
    e.services.push_back({&typeid(I), &detail::Upcast<T, I>});
    return *this;
}

template <class T>
RegistrationBuilder<T>& RegistrationBuilder<T>::AsSelf() {
    auto& e = _builder->_entries[_index];
    e.explicitServices = true;
    e.services.push_back(e.self);
    return *this;
}

}  // namespace engine::di
