/*
 * Stateless helpers for projectiles: finding a damageable target, spreading a direction, turning a
 * direction into a rotation and restarting an effect. PlayEffect relies on FacingRotation
 * accepting a zero normal.
 */
#include "src/weapon/projectile/ProjectileCommon.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "src/target/IDamageable.h"
#include "src/weapon/projectile/ProjectileAudio.h"

namespace Projectile {

engine::Event<int, glm::vec3> ProjectileAudio::OnPlay;

Target::IDamageable* ProjectileCommon::DamageableInParents(const engine::GameObject& object) {
    return object.GetComponentInParent<Target::IDamageable>(true);
}

glm::vec3 ProjectileCommon::SpreadDirection(const glm::vec3& from, const glm::vec3& target,
                                            const ProjectileArgs& args, engine::Random& random) {
    glm::vec3 dir = target - from;
    const float length = glm::length(dir);
    dir = length > 1e-6f ? dir / length : glm::vec3(0);
    const glm::vec3 up(0, 1, 0);
    const float ex = random.Range(-args.projectileError.x, args.projectileError.x);
    const float ey = random.Range(-args.projectileError.y, args.projectileError.y);
    const float r = random.Range(args.projectileErrorMinMax.x, args.projectileErrorMinMax.y);
    // The result is not normalized. For dir (0, 0, 1), ex 0.1, ey 0 and r 1 it is (-0.1, 0, 1).
    // The sideways part shrinks as the aim gets steeper and vanishes straight up or down.
    return dir + (glm::cross(dir, up) * ex + up * ey) * r;
}

glm::quat ProjectileCommon::FacingRotation(const glm::vec3& direction) {
    const float length = glm::length(direction);
    // Written as a negation so NaN also ends up with the identity.
    if (!(length > 1e-6f)) return glm::quat(1, 0, 0, 0);
    const glm::vec3 d = direction / length;
    // +Z forward: yaw about Y, then pitch about the local X (positive pitch looks down).
    const float yaw = std::atan2(d.x, d.z);
    // The clamp stops rounding from pushing d.y past 1, where asin gives NaN. Straight up yields a
    // pitch of -90 degrees.
    const float pitch = -std::asin(std::clamp(d.y, -1.f, 1.f));
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
}

void ProjectileCommon::PlayEffect(engine::ParticleSystem* effect, const glm::vec3& position, const glm::vec3& normal) {
    if (effect == nullptr) return;
    effect->transform().SetPositionAndRotation(position, FacingRotation(normal));
    if (!effect->gameObject().activeSelf()) effect->gameObject().SetActive(true);
    // Cleared before playing so a reused effect starts afresh, without particles from its last
    // use.
    effect->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    effect->Play();
}

}  // namespace Projectile
