#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeRegistry.h"
#include "src/target/BaseEntity.h"
#include "src/target/BodyPiece.h"
#include "src/target/IDamageable.h"

namespace Target {

/// Sits on each collider of an entity: multiplies incoming damage and hands it to the owning entity.
class DamageableBodyPiece : public engine::Component, public IDamageable {
public:
    PRIMAL_COMPONENT(DamageableBodyPiece);

    BodyPiece bodyPiece = BodyPiece::NONE;
    float damageMultiplier = 1;
    /// The owning entity; when the template leaves it empty, the first BaseEntity on this object or a parent.
    engine::Ref<BaseEntity> baseEntity;

    void Awake() override;

    bool shouldNotTakeExplosiveDamage() const override { return bodyPiece == BodyPiece::HEAD; }
    /// Ignored when the piece has no entity, or the entity is dead or being destroyed.
    void TakeDamage(int damage, engine::GameObject* source) override;
    bool isDamageableAlive() const override;
    /// The entity's identity; the piece's own when it has no entity.
    std::int64_t SourceObjectHash() const override;

    static void Describe(engine::Fields& f);

private:
    BaseEntity* Entity();
    bool _reportedMissingEntity = false;
};

}  // namespace Target
