#pragma once
#include <cstdint>

namespace engine {

/// Slot index plus generation: stays unique after the object is gone, so stale handles read null.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    bool IsNull() const { return index == 0; }
};

/// Base of everything a Ref can point at (game objects and components).
class Object {
public:
    Object();
    /// A copy is a new object with an identity of its own.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId GetId() const { return _id; }
    /// A number unique among the objects alive now and before (generation folded in).
    std::int64_t GetInstanceID() const {
        return (static_cast<std::int64_t>(_id.generation) << 32) | _id.index;
    }

    /// The live object with this id, or null when it was destroyed.
    static Object* Resolve(ObjectId id);
    /// Objects alive in this process (diagnostics and leak checks).
    static std::size_t LiveCount();

private:
    ObjectId _id;
};

}  // namespace engine
