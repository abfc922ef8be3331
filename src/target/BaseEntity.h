#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/serial/TypeRegistry.h"
#include "src/target/BodyPiece.h"
#include "src/target/EntityType.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Target {

/// A living target: owns health and the death rule. Enemies and the targets with health derive from it;
/// its body pieces forward their hits to TakeDamage.
class BaseEntity : public engine::Component {
public:
    PRIMAL_COMPONENT(BaseEntity);

    /// Raised once, right after the entity died (health bars listen).
    engine::Event<BaseEntity*> OnDead;
    /// Raised after every hit that was not ignored, the killing hit included.
    engine::Event<BaseEntity*> OnDamage;

    EntityType entityType = EntityType::Raptor;
    int maxHealth = 100;
    int currentHealth = 100;
    bool isDead = false;

    /// Full health at creation.
    void Awake() override;

    /// Asked to walk towards `target`; the base stands still.
    virtual void MoveTo(engine::Transform* target);
    /// Subtracts trunc(damage × damageMultiplier) from the health; dies exactly once at 0 or below.
    /// Ignored entirely (no events) once dead or while being destroyed. A hit never heals: a negative
    /// product counts as 0.
    virtual void TakeDamage(int damage, float damageMultiplier, engine::GameObject* source, BodyPiece bodyPiece);

    /// trunc(damage × multiplier), kept within [0, INT_MAX] (NaN counts as 0).
    static int ScaledDamage(int damage, float damageMultiplier);

    static void Describe(engine::Fields& f);

protected:
    /// Called once with isDead already true, before OnDead is raised.
    virtual void Die(engine::GameObject* source, float damageMultiplier);
    /// Called for every accepted hit, after the health dropped by `damage` and before the death check.
    virtual void OnDamageTaken(int damage, engine::GameObject* source, BodyPiece bodyPiece);

private:
    /// Hits of this entity being handled now (hits raised by listeners nest).
    int _hitDepth = 0;
};

}  // namespace Target
