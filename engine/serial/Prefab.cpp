/*
 * Empties a prefab's document and stops a loaded prefab from reporting loaded().
 */
#include "engine/serial/Prefab.h"

namespace engine {

void Prefab::Release() {
    _document = detail::Document{};
    // A prefab that is still Loading keeps that state.
    if (_state == State::Loaded) _state = State::Failed;
}

}  // namespace engine
