/*
 * Tracks a fixed group of targets and reports when all have died. Awake subscribes to each
 * target's death, OnEntityDead counts, and OnDestroy unsubscribes. The list must not change after
 * Awake, because its size is the number of deaths waited for.
 */
#include "src/level/EnemyMover.h"

#include "engine/core/GameObject.h"
#include "engine/serial/Fields.h"
#include "engine/serial/LoadAids.h"
#include "src/target/BaseEntity.h"

namespace Level {

void EnemyMover::Describe(engine::Fields& f) { f.Field("entitiesToMove", &EnemyMover::entitiesToMove); }

void EnemyMover::OnAfterLoad() { engine::FillFromChildrenIfEmpty(entitiesToMove, gameObject()); }

void EnemyMover::Awake() {
    // Guards against subscribing twice, which could count one death as two.
    if (_subscribed) return;
    _subscribed = true;
    for (const auto& ref : entitiesToMove)
        if (Target::BaseEntity* e = ref.Get()) e->OnDead.Add(this, &EnemyMover::OnEntityDead);
}

void EnemyMover::OnDestroy() {
    // Targets destroyed before the mover read null here and are skipped.
    for (const auto& ref : entitiesToMove)
        if (Target::BaseEntity* e = ref.Get()) e->OnDead.Remove(this, &EnemyMover::OnEntityDead);
    _subscribed = false;
}

void EnemyMover::OnEntityDead(Target::BaseEntity*) {
    ++deadEnemyCount;
    // Equality, not "at least", keeps the report to one: with three targets the third death raises
    // it and a further one would not. An empty list never reports here; its owner has to ask
    // allUnitsAreDead.
    if (deadEnemyCount == static_cast<int>(entitiesToMove.size()) && OnAllEnemiesDead) OnAllEnemiesDead();
}

void EnemyMover::StartMove(engine::Transform* target) {
    // Targets already destroyed read null and are left out.
    for (const auto& ref : entitiesToMove)
        if (Target::BaseEntity* e = ref.Get()) e->MoveTo(target);
}

std::vector<Target::BaseEntity*> EnemyMover::entities() const {
    std::vector<Target::BaseEntity*> out;
    out.reserve(entitiesToMove.size());
    for (const auto& ref : entitiesToMove)
        if (Target::BaseEntity* e = ref.Get()) out.push_back(e);
    return out;
}

}  // namespace Level
