#pragma once
#include <cstddef>
#include <cstdlib>
#include <type_traits>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace engine {

/// A weak handle to an object, a component or an interface a component implements. It reads as null
/// once the target is destroyed; it never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target == nullptr) return;
        if (const Object* object = AsObject(target)) _id = object->GetId();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or null when there is none any more.
    T* Get() const {
        Object* object = Object::Resolve(_id);
        if (object == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(object);
        } else {
            return dynamic_cast<T*>(object);
        }
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return _id == other._id; }
    bool operator==(const T* other) const { return Get() == other; }

    ObjectId id() const { return _id; }
    void Reset() { _id = {}; }

private:
    static const Object* AsObject(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            return dynamic_cast<const Object*>(target);
        }
    }
    T* Checked() const {
        T* target = Get();
        if (target == nullptr) {
            Debug::LogError("Ref: the object was destroyed or never set, and was dereferenced");
            std::abort();
        }
        return target;
    }

    ObjectId _id;
};

}  // namespace engine
