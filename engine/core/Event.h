#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

/// Multicast event. Invoke calls the handlers synchronously in subscription order over the list as it
/// stood when the raise began: handlers added meanwhile wait for the next raise, and handlers removed
/// meanwhile are still called by the raise in progress (destruction is deferred to the end of the frame,
/// so their owners are alive). A handler is identified by (owner object, member function) or
/// (owner, lambda type), so an owner removes exactly what it added. Raising never allocates.
template <class... Args>
class Event {
public:
    Event() = default;
    /// Subscriptions do not travel with copies (a cloned component subscribes for itself).
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    ~Event() = default;

    template <class C>
    void Add(C* owner, void (C::*method)(Args...)) {
        if (owner == nullptr || method == nullptr) return NullHandler();
        Handler h = MakeMember(owner, method);
        Append(h);
    }
    template <class C>
    void Add(const C* owner, void (C::*method)(Args...) const) {
        if (owner == nullptr || method == nullptr) return NullHandler();
        Append(MakeConstMember(owner, method));
    }
    void Add(void (*function)(Args...)) {
        if (function == nullptr) return NullHandler();
        Append(MakeFunction(function));
    }
    /// A lambda owned by `owner`; it must be trivially copyable and small (capture `this` and values).
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_pointer_v<F>>>
    void Add(const void* owner, F lambda) {
        if (owner == nullptr) return NullHandler();
        Append(MakeLambda(owner, lambda));
    }

    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        if (owner != nullptr && method != nullptr) RemoveMatching(MakeMember(owner, method));
    }
    template <class C>
    void Remove(const C* owner, void (C::*method)(Args...) const) {
        if (owner != nullptr && method != nullptr) RemoveMatching(MakeConstMember(owner, method));
    }
    void Remove(void (*function)(Args...)) {
        if (function != nullptr) RemoveMatching(MakeFunction(function));
    }
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_pointer_v<F>>>
    void Remove(const void* owner, F lambda) {
        if (owner != nullptr) RemoveMatching(MakeLambda(owner, lambda));
    }
    /// Removes every handler the owner added.
    void RemoveAll(const void* owner) {
        for (auto& h : _handlers)
            if (h.alive && h.owner == owner) Kill(h);
        Compact();
    }
    void Clear() {
        for (auto& h : _handlers) Kill(h);
        Compact();
    }

    void Invoke(Args... args) {
        const std::size_t count = _handlers.size();
        const std::uint64_t began = ++_clock;
        ++_depth;
        struct DepthGuard {
            Event* e;
            ~DepthGuard() {
                if (--e->_depth == 0) e->Compact();
            }
        } guard{this};
        for (std::size_t i = 0; i < count; ++i) {
            // Copy: a handler may add handlers and reallocate the list while it runs.
            if (!_handlers[i].alive && _handlers[i].removedAt < began) continue;
            Handler h = _handlers[i];
            h.invoke(h, args...);
        }
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& h : _handlers) n += h.alive ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    /// Whether this exact handler is subscribed.
    template <class C>
    bool Contains(C* owner, void (C::*method)(Args...)) const {
        Handler probe = MakeMember(owner, method);
        for (auto& h : _handlers)
            if (h.alive && Same(h, probe)) return true;
        return false;
    }

    /// Reserves room so subscribing does not allocate either.
    void Reserve(std::size_t n) { _handlers.reserve(n); }

private:
    static constexpr std::size_t kStorage = 32;
    struct Handler {
        const void* owner = nullptr;
        void (*invoke)(const Handler&, Args...) = nullptr;
        alignas(std::max_align_t) unsigned char storage[kStorage] = {};
        /// When it was removed, on this event's clock (raises in progress then still call it).
        std::uint64_t removedAt = 0;
        bool alive = true;
    };

    template <class C>
    static Handler MakeMember(C* owner, void (C::*method)(Args...)) {
        using M = void (C::*)(Args...);
        static_assert(sizeof(M) <= kStorage);
        Handler h;
        h.owner = owner;
        std::memcpy(h.storage, &method, sizeof(M));
        h.invoke = [](const Handler& self, Args... a) {
            M m;
            std::memcpy(&m, self.storage, sizeof(M));
            (static_cast<C*>(const_cast<void*>(self.owner))->*m)(a...);
        };
        return h;
    }
    template <class C>
    static Handler MakeConstMember(const C* owner, void (C::*method)(Args...) const) {
        using M = void (C::*)(Args...) const;
        static_assert(sizeof(M) <= kStorage);
        Handler h;
        h.owner = owner;
        std::memcpy(h.storage, &method, sizeof(M));
        h.invoke = [](const Handler& self, Args... a) {
            M m;
            std::memcpy(&m, self.storage, sizeof(M));
            (static_cast<const C*>(self.owner)->*m)(a...);
        };
        return h;
    }
    static Handler MakeFunction(void (*function)(Args...)) {
        using F = void (*)(Args...);
        Handler h;
        std::memcpy(h.storage, &function, sizeof(F));
        h.invoke = [](const Handler& self, Args... a) {
            F f;
            std::memcpy(&f, self.storage, sizeof(F));
            f(a...);
        };
        return h;
    }
    template <class F>
    static Handler MakeLambda(const void* owner, const F& lambda) {
        static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= kStorage,
                      "event lambdas must be small and trivially copyable; use a member function");
        Handler h;
        h.owner = owner;
        std::memcpy(h.storage, &lambda, sizeof(F));
        h.invoke = [](const Handler& self, Args... a) {
            const F& f = *std::launder(reinterpret_cast<const F*>(self.storage));
            const_cast<F&>(f)(a...);
        };
        return h;
    }

    static bool Same(const Handler& a, const Handler& b) {
        return a.owner == b.owner && a.invoke == b.invoke &&
               std::memcmp(a.storage, b.storage, kStorage) == 0;
    }
    static void NullHandler() { Debug::LogError("Event: cannot subscribe a null handler"); }

    void Append(const Handler& h) { _handlers.push_back(h); }
    void RemoveMatching(const Handler& probe) {
        // Removes the most recent matching subscription, as a multicast delegate does.
        for (std::size_t i = _handlers.size(); i-- > 0;) {
            if (_handlers[i].alive && Same(_handlers[i], probe)) {
                Kill(_handlers[i]);
                break;
            }
        }
        Compact();
    }
    void Kill(Handler& h) {
        if (!h.alive) return;
        h.alive = false;
        h.removedAt = ++_clock;
        _dirty = true;
    }
    void Compact() {
        if (_depth > 0 || !_dirty) return;
        std::size_t out = 0;
        for (std::size_t i = 0; i < _handlers.size(); ++i)
            if (_handlers[i].alive) _handlers[out++] = _handlers[i];
        _handlers.resize(out);
        _dirty = false;
    }

    std::vector<Handler> _handlers;
    std::uint64_t _clock = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace engine
