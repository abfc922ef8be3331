#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/serial/TypeRegistry.h"
#include "src/weapon/projectile/ProjectileArgs.h"
#include "src/weapon/projectile/ProjectileKey.h"

namespace Projectile {

/// Base of every projectile template: its key and how it is launched. The kinds override Fire.
class BaseProjectile : public engine::Component {
public:
    PRIMAL_COMPONENT(BaseProjectile);

    ProjectileKey key = ProjectileKey::NONE;
    /// Extra hits dealt to targets that count hits (cages, boxes).
    int extraBoxDamage = 0;

    /// Launches towards `target` (world point) with its own copy of the shot; the base does nothing.
    virtual void Fire(const glm::vec3& target, ProjectileArgs projectileArgs);

    static void Describe(engine::Fields& f);
};

}  // namespace Projectile
