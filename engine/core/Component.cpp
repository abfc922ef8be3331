/*
 * Ties a component to its object and world. Enabling and activation go through the World, and
 * routines go to the World's scheduler; the component keeps only flags, slot indices and a routine
 * count. The destructor uses these to withdraw from whatever still refers to it.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Component::~Component() {
    // A component that was never attached has no world, so there is nothing to undo.
    if (_gameObject == nullptr) return;
    World& w = _gameObject->world();
    if (_routines > 0) w.routines().StopAll(this);
    // Normally already unregistered by OnDisable; a component torn down with its world is not.
    if (_updateSlot >= 0) w.Unregister(w._update, _updateSlot, w._updateHoles);
    if (_fixedSlot >= 0) w.Unregister(w._fixed, _fixedSlot, w._fixedHoles);
    if (_lateSlot >= 0) w.Unregister(w._late, _lateSlot, w._lateHoles);
    // The entry is blanked rather than erased, so the start slots held by other components keep
    // their positions.
    if (_startSlot >= 0) {
        w._start[static_cast<std::size_t>(_startSlot)] = nullptr;
        _startSlot = -1;
    }
}

Transform& Component::transform() const { return _gameObject->transform(); }
World& Component::world() const { return _gameObject->world(); }
const Time& Component::time() const { return _gameObject->world().time; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive object only the flag changes; GameObject::UpdateActiveInHierarchy passes the
    // component to the world once the object is activated.
    if (_destroyPending || !_gameObject->activeInHierarchy()) return;
    if (enabled) {
        world().ActivateComponent(*this);
    } else {
        world().DisableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

bool Component::IsDestroyPending() const { return _destroyPending || _ownerDestroyPending; }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Tests the object, not `_enabled`: a disabled component on an active object can still start
    // routines.
    if (!_gameObject->activeInHierarchy() || IsDestroyPending()) {
        Debug::LogError("Routine '" + _gameObject->name +
                        "' couldn't be started because the game object is inactive or being destroyed");
        return {};
    }
    return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }

void Component::StopAllRoutines() {
    if (_routines > 0) world().routines().StopAll(this);
}

}  // namespace engine
