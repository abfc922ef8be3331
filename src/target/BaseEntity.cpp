#include "src/target/BaseEntity.h"

#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"

namespace Target {

void BaseEntity::Awake() { currentHealth = maxHealth; }

void BaseEntity::MoveTo(engine::Transform*) {}

void BaseEntity::Die(engine::GameObject*, float) {}

void BaseEntity::OnDamageTaken(int, engine::GameObject*, BodyPiece) {}

int BaseEntity::ScaledDamage(int damage, float damageMultiplier) {
    const double product = std::trunc(static_cast<double>(damage) * static_cast<double>(damageMultiplier));
    if (!(product > 0)) return 0;
    if (product >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(product);
}

void BaseEntity::TakeDamage(int damage, float damageMultiplier, engine::GameObject* source, BodyPiece bodyPiece) {
    // A hit raised by a listener of this very hit, once the health is gone, would otherwise land on an
    // entity that is about to die and could recurse without end.
    if (isDead || IsDestroyPending() || (_hitDepth > 0 && currentHealth <= 0)) return;
    const int d = ScaledDamage(damage, damageMultiplier);
    // Saturates instead of wrapping: a huge hit on a low health must not come out positive.
    currentHealth = currentHealth < INT_MIN + d ? INT_MIN : currentHealth - d;
    ++_hitDepth;
    OnDamageTaken(d, source, bodyPiece);
    OnDamage.Invoke(this);
    --_hitDepth;
    // A nested hit may have killed it meanwhile; isDead goes up before Die so hits raised from inside
    // the death (an explosion nearby, a kill reward) cannot kill it a second time.
    if (currentHealth > 0 || isDead) return;
    isDead = true;
    Die(source, damageMultiplier);
    OnDead.Invoke(this);
}

void BaseEntity::Describe(engine::Fields& f) {
    f.Field("entityType", &BaseEntity::entityType);
    f.Field("maxHealth", &BaseEntity::maxHealth).Range(1, 100000000);
}

}  // namespace Target
