/*
 * Tints the particle systems below this object through one shared lifetime gradient. Awake
 * collects the systems, inactive ones included, and later progress changes rebuild the gradient
 * and assign it to those still alive.
 */
#include "src/weapon/projectile/ChargeGunParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace Projectile {

void ChargeGunParticleEffect::Awake() {
    _particleSystems.clear();
    for (auto* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        _particleSystems.emplace_back(system);
    Refresh();
}

glm::vec4 ChargeGunParticleEffect::CurrentColor() const {
    // Returns white for an empty list, which also keeps size() - 1 from wrapping around.
    if (colors.empty()) return glm::vec4(1);
    const float progress = std::clamp(colorProgress, 0.f, 1.f);
    // Picks a step without blending: with four colours, 0.5 gives 1.5 and so index 1, and only
    // full progress reaches index 3.
    const auto index = static_cast<std::size_t>(std::trunc(progress * float(colors.size() - 1)));
    return colors[std::min(index, colors.size() - 1)];
}

void ChargeGunParticleEffect::SetColorProgress(float progress) {
    colorProgress = progress;
    Refresh();
}

void ChargeGunParticleEffect::Refresh() {
    const glm::vec4 c = CurrentColor();
    // Halfway between white and the charge colour: a channel of 0.4 becomes 0.7.
    const glm::vec4 mid((c.x - 1) * 0.5f + 1, (c.y - 1) * 0.5f + 1, (c.z - 1) * 0.5f + 1, 1);
    engine::LifetimeCurve<glm::vec4> gradient;
    gradient.AddKey(0, glm::vec4(1));
    gradient.AddKey(0.5f, mid);
    gradient.AddKey(1, glm::vec4(c.x, c.y, c.z, 1));
    for (auto& ref : _particleSystems)
        if (engine::ParticleSystem* system = ref.Get()) system->colorOverLifetime = gradient;
}

void ChargeGunParticleEffect::Describe(engine::Fields& f) {
    f.Field("colors", &ChargeGunParticleEffect::colors);
    f.Field("colorProgress", &ChargeGunParticleEffect::colorProgress).Range(0, 1);
}

}  // namespace Projectile
