#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/TypeRegistry.h"
#include "src/target/BaseEntity.h"

namespace Signals {
class GameSignals;
}

namespace Target {

/// The walking target. This part holds its damage rules: the helmet that swallows the first head hit,
/// head shots, the kill and hit news on the game bus, and the slow motion of strong-multiplier kills.
class Enemy : public BaseEntity, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(Enemy);

    /// Head armour, optional; its collider stays off while worn.
    engine::Ref<engine::Rigidbody> helmet;
    /// Money paid at death.
    int dropMoneyCount = 0;
    /// Stars paid at death.
    int dropStarCount = 0;
    /// Die without ragdoll physics (and without the kill slow motion).
    bool kinematicDying = false;

    void InjectDependencies(engine::di::Container& c) override;
    void Init(Signals::GameSignals& gameSignals);

    void Awake() override;

    /// Set for good by the first hit from an object tagged "OrganicGun": later head hits raise no news.
    bool tempDisableFallAnim() const { return _tempDisableFallAnim; }
    bool wearsHelmet() const { return static_cast<bool>(helmet); }

    static constexpr const char* kOrganicGunTag = "OrganicGun";
    /// Kills through a multiplier at least this strong play the head-shot slow motion.
    static constexpr float kStrongMultiplier = 2;

    static void Describe(engine::Fields& f);

protected:
    void OnDamageTaken(int damage, engine::GameObject* source, BodyPiece bodyPiece) override;
    void Die(engine::GameObject* source, float damageMultiplier) override;

private:
    glm::vec3 HitPosition(const engine::GameObject* source) const;
    void KnockOffHelmet();

    Signals::GameSignals* _gameSignals = nullptr;
    bool _tempDisableFallAnim = false;
};

}  // namespace Target
