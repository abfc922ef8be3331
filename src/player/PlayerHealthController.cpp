#include "src/player/PlayerHealthController.h"

#include "engine/serial/Fields.h"

namespace Player {

void PlayerHealthController::Awake() { currentHealth = maxHealth; }

void PlayerHealthController::TakeDamage(int amount) {
    // A player already down is not killed again: the stage failed once and waits for the fail panel.
    const bool wasDead = isDead();
    currentHealth -= amount;
    OnPlayerTakeDamage.Invoke();
    if (!wasDead && isDead()) OnPlayerDead.Invoke();
}

void PlayerHealthController::OnDead() { OnPlayerDead.Invoke(); }

void PlayerHealthController::Describe(engine::Fields& f) { f.Field("maxHealth", &PlayerHealthController::maxHealth).Range(1, 1000000); }

}  // namespace Player
