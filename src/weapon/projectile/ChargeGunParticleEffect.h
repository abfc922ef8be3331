#pragma once
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"

namespace Projectile {

/// Colours the charge gun's orb by how far it was charged: white at birth fading to the charge colour.
class ChargeGunParticleEffect : public engine::Component {
public:
    PRIMAL_COMPONENT(ChargeGunParticleEffect);

    /// Weakest charge first.
    std::vector<glm::vec4> colors{{0.4f, 0.8f, 1, 1}, {0.6f, 0.4f, 1, 1}, {1, 0.3f, 0.8f, 1}, {1, 0.2f, 0.1f, 1}};
    float colorProgress = 0;

    void Awake() override;
    void SetColorProgress(float progress);
    /// The colour the particles reach at the end of their life for the current progress.
    glm::vec4 CurrentColor() const;

    static void Describe(engine::Fields& f);

private:
    void Refresh();
    std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;
};

}  // namespace Projectile
