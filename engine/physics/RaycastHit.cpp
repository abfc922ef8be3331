/*
 * Picks the transform a hit stands for: the body's if there is one, else the collider's, else
 * null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Transform* RaycastHit::transform() const {
    if (rigidbody != nullptr) return &rigidbody->transform();
    return collider != nullptr ? &collider->transform() : nullptr;
}

}  // namespace engine
