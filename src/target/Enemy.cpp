#include "src/target/Enemy.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "src/core/GameSignals.h"
#include "src/core/GameSpeed.h"

namespace Target {

void Enemy::InjectDependencies(engine::di::Container& c) { c.Call(this, &Enemy::Init); }

void Enemy::Init(Signals::GameSignals& gameSignals) { _gameSignals = &gameSignals; }

void Enemy::Awake() {
    BaseEntity::Awake();
    if (engine::Rigidbody* worn = helmet.Get()) {
        for (auto* collider : worn->gameObject().GetComponents<engine::Collider>()) collider->SetEnabled(false);
    }
}

glm::vec3 Enemy::HitPosition(const engine::GameObject* source) const {
    return source != nullptr ? source->transform().position() : transform().position();
}

void Enemy::OnDamageTaken(int damage, engine::GameObject* source, BodyPiece bodyPiece) {
    const glm::vec3 p = HitPosition(source);
    if (bodyPiece == BodyPiece::HEAD && helmet) {
        // The helmet takes the whole hit and falls off, so the next head hit is a head shot.
        currentHealth += damage;
        if (_gameSignals != nullptr) _gameSignals->OnEnemyTakeDamage.Invoke(this, p, false);
        KnockOffHelmet();
    } else if (bodyPiece == BodyPiece::HEAD) {
        if (!_tempDisableFallAnim && _gameSignals != nullptr) {
            _gameSignals->OnEnemyTakeDamage.Invoke(this, p, true);
            _gameSignals->OnHeadShot.Invoke(this, p);
        }
    } else if (damage == 0) {
        if (_gameSignals != nullptr) _gameSignals->OnEnemyTakeDamage.Invoke(this, p, false);
    }
    if (source != nullptr && source->CompareTag(kOrganicGunTag)) _tempDisableFallAnim = true;
}

void Enemy::KnockOffHelmet() {
    engine::Rigidbody* worn = helmet.Get();
    helmet.Reset();
    if (worn == nullptr) return;
    engine::GameObject& go = worn->gameObject();
    go.transform().SetParent(nullptr, true);
    worn->isKinematic = false;
    worn->AddExplosionForce(10, transform().position() + transform().up(), 10, 3, engine::ForceMode::VelocityChange);
    worn->AddTorque(world().random.InsideUnitSphere() * 50.0f, engine::ForceMode::VelocityChange);
    for (auto* collider : go.GetComponents<engine::Collider>()) collider->SetEnabled(true);
    engine::Destroy(go, 5);
}

void Enemy::Die(engine::GameObject*, float damageMultiplier) {
    KnockOffHelmet();
    if (_gameSignals != nullptr) _gameSignals->OnEnemyDied.Invoke(this);
    if (!kinematicDying && damageMultiplier >= kStrongMultiplier) Manager::GameSpeed::HeadShotSlowMo();
}

void Enemy::Describe(engine::Fields& f) {
    BaseEntity::Describe(f);
    f.Field("helmet", &Enemy::helmet);
    f.Field("dropMoneyCount", &Enemy::dropMoneyCount).Range(0, 1000000);
    f.Field("dropStarCount", &Enemy::dropStarCount).Range(0, 1000000);
    f.Field("kinematicDying", &Enemy::kinematicDying);
}

}  // namespace Target
