#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <cstdint>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/di/TypeName.h"

namespace engine::di {

/// A wiring mistake: an unregistered type, a cycle, a double registration. The text names the type and
/// the one that asked for it.
class DiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Lifetime {
    /// One instance for the scope (the default).
    Scoped,
    /// A new instance on every resolve, owned by the scope.
    Transient,
};

/// Runs once after the scope is built and injected (before the first Update of the scene).
class IStartable {
public:
    virtual ~IStartable() = default;
    virtual void Start() = 0;
};

/// Runs every frame while the scope lives.
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

class Container;

namespace detail {

struct Registration {
    /// The implementation type (named only in errors: demangling is slow).
    const std::type_info* type = nullptr;
    Lifetime lifetime = Lifetime::Scoped;
    /// Makes the object; `owned` tells whether the container must delete it.
    std::function<void*(Container&, bool& owned)> create;
    void (*destroy)(void*) = nullptr;
    /// Entry-point hooks (cast from the implementation pointer).
    IStartable* (*asStartable)(void*) = nullptr;
    ITickable* (*asTickable)(void*) = nullptr;
    bool eager = true;
    void* instance = nullptr;
};

struct Service {
    std::size_t registration;
    void* (*cast)(void*);
    /// The scoped instance as this service, once made (resolving it again is then one lookup).
    void* resolved = nullptr;
};

template <class Impl, class Service>
void* Upcast(void* p) {
    return static_cast<Service*>(static_cast<Impl*>(p));
}

// Stands for any constructor argument: converts to a reference of whatever the constructor takes and
// resolves it. Never converts to the type being built itself (that would be its copy constructor).
template <class Owner>
struct AnyDependency {
    Container* container;
    template <class U, class = std::enable_if_t<!std::is_same_v<std::remove_cv_t<U>, Owner>>>
    operator U&() const;
};

template <class T, std::size_t... I>
constexpr bool ConstructibleWith(std::index_sequence<I...>) {
    return std::is_constructible_v<T, decltype((void(I), std::declval<AnyDependency<T>>()))...>;
}

template <class T, std::size_t N = 0>
constexpr std::size_t ConstructorArity() {
    if constexpr (N > 12) {
        return std::size_t(-1);
    } else if constexpr (ConstructibleWith<T>(std::make_index_sequence<N>{})) {
        return N;
    } else {
        return ConstructorArity<T, N + 1>();
    }
}

template <class T, std::size_t... I>
T* ConstructWith(Container& c, std::index_sequence<I...>) {
    return new T((void(I), AnyDependency<T>{&c})...);
}

}  // namespace detail

/// The built scope's resolver: owns what it constructed and destroys it in reverse order.
class Container {
public:
    Container() = default;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container();

    template <class T>
    T& Resolve() {
        return *static_cast<T*>(ResolveRaw(typeid(std::remove_cv_t<T>), nullptr));
    }
    /// Null when nothing is registered as T.
    template <class T>
    T* TryResolve() {
        if (!IsRegistered<T>()) return nullptr;
        return &Resolve<T>();
    }
    template <class T>
    bool IsRegistered() const {
        return FindService(typeid(std::remove_cv_t<T>)) != nullptr;
    }

    /// Calls an injection method, resolving each parameter: `T&` must be registered, `T*` may be null.
    template <class C, class... Args>
    void Call(C* target, void (C::*method)(Args...)) {
        const std::type_info* previous = _requester;
        _requester = &typeid(C);
        (target->*method)(Argument<Args>()...);
        _requester = previous;
    }

    /// Resolves on behalf of `requester` (named in errors).
    void* ResolveRaw(const std::type_info& type, const std::type_info* requester);

    /// Entry points' Start, once; then Tick every frame.
    void StartEntryPoints();
    void TickEntryPoints();

private:
    friend class ContainerBuilder;

    template <class A>
    decltype(auto) Argument() {
        using Bare = std::remove_cv_t<std::remove_reference_t<std::remove_pointer_t<A>>>;
        if constexpr (std::is_pointer_v<A>) {
            return static_cast<A>(TryResolveRaw(typeid(Bare)));
        } else {
            static_assert(std::is_lvalue_reference_v<A>, "injection parameters are references or pointers");
            return *static_cast<Bare*>(ResolveRaw(typeid(Bare), _requester));
        }
    }
    void* TryResolveRaw(const std::type_info& type) {
        return FindService(type) ? ResolveRaw(type, _requester) : nullptr;
    }
    void* Instance(std::size_t index, const std::type_info& asked);
    void BuildEager();

    std::vector<detail::Registration> _registrations;
    // An open-addressing table keyed by the type_info object's address (one per type in a statically
    // linked program): resolving is the hot path of injecting a scene's components. FindService falls
    // back to comparing types for the rare duplicate type_info.
    struct Slot {
        const std::type_info* type = nullptr;
        detail::Service service{};
    };
    std::vector<Slot> _slots;
    std::size_t _serviceCount = 0;
    /// `byName` also compares type names when the address is not found (slow: every slot).
    const detail::Service* FindService(const std::type_info& type, bool byName = true) const;
    void AddService(const std::type_info& type, detail::Service service);
    static std::size_t SlotOf(const std::type_info* type, std::size_t mask) {
        const auto bits = reinterpret_cast<std::uintptr_t>(type);
        // The product's high half mixes every bit of the address; its low half would not.
        return static_cast<std::size_t>((std::uint64_t(bits) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    struct Owned {
        void* object;
        void (*destroy)(void*);
    };
    std::vector<Owned> _owned;
    std::vector<std::size_t> _resolving;
    std::vector<IStartable*> _startables;
    std::vector<ITickable*> _tickables;
    const std::type_info* _requester = nullptr;
    bool _started = false;
};

namespace detail {
template <class Owner>
template <class U, class>
AnyDependency<Owner>::operator U&() const {
    return *static_cast<U*>(container->ResolveRaw(typeid(std::remove_cv_t<U>), &typeid(Owner)));
}
}  // namespace detail

}  // namespace engine::di
