/*
 * Registers the base part's fields and then the particle system handed to DropOff.
 */
#include "src/weapon/Launcher.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/serial/Fields.h"

namespace Weapon {

void Launcher::Describe(engine::Fields& f) {
    WeaponPart::Describe(f);
    f.Field("disableParticle", &Launcher::disableParticle);
}

}  // namespace Weapon
