#pragma once
#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/WeaponPartType.h"

namespace engine {
class Fields;
class ParticleSystem;
}  // namespace engine

namespace Weapon {

class WeaponPart;
class WeaponRoot;

/// A second set of part variants (a mirrored or held copy) that shows whatever its weapon shows,
/// without animation. It hides in the upgrade stance and plays its own flash on every shot.
class WeaponPartMimic : public engine::Component {
public:
    PRIMAL_COMPONENT(WeaponPartMimic);
    static void Describe(engine::Fields& f);

    WeaponPartMimic() = default;
    WeaponPartMimic(const WeaponPartMimic& other)
        : engine::Component(other),
          weaponRoot(other.weaponRoot),
          weaponParts(other.weaponParts),
          weaponFireParticle(other.weaponFireParticle),
          disableMimicFire(other.disableMimicFire) {}

    /// The weapon copied; the first weapon above when not set.
    engine::Ref<WeaponRoot> weaponRoot;
    /// Its variants; every part below it when empty.
    std::vector<engine::Ref<WeaponPart>> weaponParts;
    engine::Ref<engine::ParticleSystem> weaponFireParticle;
    bool disableMimicFire = false;

    void Awake() override;
    void OnDestroy() override;

    void OnPartActivated(WeaponPartType type, int index);
    void OnStanceEntered();
    void OnStanceExit();
    void OnFired(glm::vec3 point);

private:
    void Unsubscribe();
    std::map<WeaponPartType, std::vector<WeaponPart*>> _cachedWeaponParts;
    engine::Ref<WeaponRoot> _subscribed;
};

}  // namespace Weapon
