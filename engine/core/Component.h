#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct Time;
struct Collision;
class Collider;

/// Base of every behaviour attached to a game object. The lifecycle hooks are public so the engine can
/// tell at compile time which of them a type overrides and schedule only those.
class Component : public Object {
public:
    Component() = default;
    /// Copies only the enabled flag: the copy belongs to whichever object it is added to.
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;

    bool enabled() const { return _enabled; }
    /// Calls OnEnable/OnDisable when the effective state changes.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// Destroy was called on it or its object; it is removed at the end of the frame.
    bool IsDestroyPending() const;

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    /// The registered type name (set by the content registry; empty for unregistered types).
    virtual const char* TypeName() const { return ""; }

private:
    friend class GameObject;
    friend class Transform;
    friend class World;
    friend class RoutineScheduler;

    enum Callback : std::uint8_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
    using CloneFn = Component* (*)(const Component& source, GameObject& target);

    GameObject* _gameObject = nullptr;
    CloneFn _clone = nullptr;
    std::uint32_t _routines = 0;
    std::int32_t _updateSlot = -1;
    std::int32_t _fixedSlot = -1;
    std::int32_t _lateSlot = -1;
    std::int32_t _startSlot = -1;
    std::uint8_t _callbacks = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;
    bool _destroyPending = false;
    /// Mirrors the owner's pending destroy so the update loops need not visit the game object.
    bool _ownerDestroyPending = false;
};

namespace detail {

// A hook counts as overridden when &T::Hook names another class than Component; a hook the type keeps
// private cannot be inspected, so it is assumed overridden (correct, merely not skipped).
template <class T>
constexpr std::uint8_t CallbackFlags() {
    std::uint8_t flags = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) flags |= 1;
    } else {
        flags |= 1;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) flags |= 2;
    } else {
        flags |= 2;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) flags |= 4;
    } else {
        flags |= 4;
    }
    return flags;
}

}  // namespace detail

}  // namespace engine
