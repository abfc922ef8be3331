/*
 * Gives each Object an id in a process-wide slot table and turns ids back into pointers.
 * Construction takes a freed slot or appends one, and destruction clears the slot and raises its
 * generation.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

ObjectId Register(Object* object) {
    Registry& r = GetRegistry();
    std::uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = object;
    ++r.live;
    return ObjectId{index, r.slots[index].generation};
}

}  // namespace

Object::Object() : _id(Register(this)) {}
// The source's id is ignored, so handles to the original never lead to the copy.
Object::Object(const Object&) : _id(Register(this)) {}

Object::~Object() {
    Registry& r = GetRegistry();
    Slot& slot = r.slots[_id.index];
    slot.object = nullptr;
    // Makes old ids fail after reuse: once object {5, 1} dies, slot 5 has generation 2, so
    // Resolve({5, 1}) returns null even when a new object lives there as {5, 2}.
    ++slot.generation;
    r.freeList.push_back(_id.index);
    --r.live;
}

Object* Object::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    Registry& r = GetRegistry();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() { return GetRegistry().live; }

}  // namespace engine
