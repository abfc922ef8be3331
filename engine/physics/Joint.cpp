/*
 * Registers joints with the physics system while enabled, and unregisters them on disable or
 * destruction if still linked.
 */
#include "engine/physics/Joint.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/detail/BodyRecord.h"

namespace engine {

Joint::~Joint() {
    if (_link.system != nullptr) _link.system->Unregister(*this);
}

void Joint::OnEnable() {
    world().GetSystem<PhysicsSystem>().Register(*this);
}

void Joint::OnDisable() {
    if (_link.system != nullptr) _link.system->Unregister(*this);
}

// Flushes first, then requires both a record and that the record is in the world.
bool Joint::isConnected() const {
    if (_link.system == nullptr) return false;
    _link.system->Flush();
    return _link.record != nullptr && _link.record->inWorld;
}

}  // namespace engine
