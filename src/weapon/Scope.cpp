/*
 * Adds the scope's particle reference to the serialized fields that its base part describes.
 */
#include "src/weapon/Scope.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/serial/Fields.h"

namespace Weapon {

void Scope::Describe(engine::Fields& f) {
    WeaponPart::Describe(f);
    f.Field("disableParticle", &Scope::disableParticle);
}

}  // namespace Weapon
