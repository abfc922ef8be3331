#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/serial/TypeRegistry.h"

namespace Player {

/// The player's health. There is no health display: it only matters when it reaches 0, which fails
/// the stage. Enemies deal 1 per landed attack.
class PlayerHealthController : public engine::Component {
public:
    PRIMAL_COMPONENT(PlayerHealthController);

    /// Raised when a hit brings the health to 0 or below, and by OnDead.
    engine::Event<> OnPlayerDead;
    /// Raised after every hit taken.
    engine::Event<> OnPlayerTakeDamage;

    int maxHealth = 10;
    int currentHealth = 10;

    /// Full health at creation.
    void Awake() override;

    void TakeDamage(int amount);
    void OnDead();
    bool isDead() const { return currentHealth <= 0; }

    static void Describe(engine::Fields& f);
};

}  // namespace Player
