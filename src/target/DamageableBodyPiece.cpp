/*
 * Passes a hit on one collider to the entity that owns it, adding the piece's multiplier and body
 * part. The entity is looked up at Awake and again on a hit if still missing; the const queries
 * only read what those lookups stored.
 */
#include "src/target/DamageableBodyPiece.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace Target {

void DamageableBodyPiece::Awake() {
    if (!baseEntity) baseEntity = gameObject().GetComponentInParent<BaseEntity>(true);
}

BaseEntity* DamageableBodyPiece::Entity() {
    if (!baseEntity) baseEntity = gameObject().GetComponentInParent<BaseEntity>(true);
    return baseEntity.Get();
}

void DamageableBodyPiece::TakeDamage(int damage, engine::GameObject* source) {
    if (IsDestroyPending()) return;
    BaseEntity* entity = Entity();
    if (entity == nullptr) {
        // Warns once per piece, so a collider without an entity does not flood the log under fire.
        if (!_reportedMissingEntity) {
            _reportedMissingEntity = true;
            engine::Debug::LogWarning("DamageableBodyPiece '" + gameObject().name +
                                      "' has no BaseEntity on itself or a parent; hits are ignored");
        }
        return;
    }
    entity->TakeDamage(damage, damageMultiplier, source, bodyPiece);
}

// Does not search for the entity itself, so it is false until Awake or a hit has found one.
bool DamageableBodyPiece::isDamageableAlive() const {
    if (IsDestroyPending()) return false;
    const BaseEntity* entity = baseEntity.Get();
    return entity != nullptr && !entity->isDead && !entity->IsDestroyPending();
}

std::int64_t DamageableBodyPiece::SourceObjectHash() const {
    const BaseEntity* entity = baseEntity.Get();
    return entity != nullptr ? entity->GetInstanceID() : GetInstanceID();
}

void DamageableBodyPiece::Describe(engine::Fields& f) {
    f.Field("bodyPiece", &DamageableBodyPiece::bodyPiece);
    f.Field("damageMultiplier", &DamageableBodyPiece::damageMultiplier).Range(0, 1000);
    f.Field("baseEntity", &DamageableBodyPiece::baseEntity);
}

}  // namespace Target
