#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/TransformHolder.h"
#include "src/weapon/WeaponPartType.h"

namespace engine {
class Fields;
class ParticleSystem;
class TweenSystem;
}  // namespace engine

namespace Weapon {

class WeaponRoot;

/// One variant (upgrade level) of a part slot on a weapon template. The weapon shows exactly one
/// variant per slot; upgrades fly the new one in and let the old one tumble off. All part motion runs
/// on real time, so it plays out at full speed in the slowed upgrade mode.
class WeaponPart : public engine::Component {
public:
    PRIMAL_COMPONENT(WeaponPart);
    static void Describe(engine::Fields& f);

    /// Seconds of the fly-in of an upgraded variant.
    static constexpr float kFlyInDuration = 0.75f;
    /// World units the fly-in starts away from the rest position.
    static constexpr float kFlyInDistance = 5;

    WeaponPart() = default;
    /// A copy belongs to no weapon until its own weapon adopts it.
    WeaponPart(const WeaponPart& other) : engine::Component(other), weaponPartType(other.weaponPartType) {}

    engine::Ref<WeaponRoot> weaponRoot;
    WeaponPartType weaponPartType = WeaponPartType::NONE;

    /// Counts as shown; a variant dropping off no longer does.
    virtual bool isPartActive() const;
    /// Adopted by its weapon: listens to its shots and records the rest pose.
    virtual void SetWeaponRoot(WeaponRoot& weapon);
    virtual void OnWeaponFired(glm::vec3 point);
    /// Shows the variant flying in from its offset; nothing when it is shown already.
    virtual void ActivateWithAnimation();
    /// Shows the variant at once.
    virtual void ActivatePart();
    /// Hides the variant (the shown kinds tumble off first).
    virtual void DisablePart();

    void OnDestroy() override;

    /// Rest local position recorded when the weapon adopted it.
    glm::vec3 restLocalPosition() const { return _awakePos; }

protected:
    engine::TweenSystem& tweens() const;
    void RecordRestPose();
    /// Shows the object, puts it at rest + offset and tweens it back to rest.
    void FlyIn(const glm::vec3& offset);
    /// Shows the object at its rest pose, stopping any motion.
    void ShowAtRest();
    /// The tumbling drop: sideways and down over 1 s, or straight down over 0.75 s for a launcher;
    /// then the object is hidden and put back at its rest pose.
    void DropOff(bool straightDown, engine::ParticleSystem* disableParticle);

    bool _isPartActive = false;
    bool _hasRestPose = false;
    glm::vec3 _awakePos{0};
    glm::quat _awakeRot{1, 0, 0, 0};
    TransformHolder _dropPose;
};

}  // namespace Weapon
