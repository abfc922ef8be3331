/*
 * Builds a small world with a player, a two-piece enemy and a bullet, and turns the news they
 * cause into a list of strings. The constructor fills in the enemy while its root is inactive,
 * then activates it and subscribes the listeners, so heard starts without news from waking. The
 * world owns the objects, and the raw pointers are valid as long as they live there.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "src/core/GameSignals.h"
#include "src/player/PlayerHealthController.h"
#include "src/target/DamageableBodyPiece.h"
#include "src/target/Enemy.h"

namespace targettest {

// An enemy with a body piece and a head piece, on the bus, and a record of what the bus and the entity
// said, in order.
struct EnemyRig {
    engine::World world;
    Signals::GameSignals signals;
    Player::PlayerHealthController* player = nullptr;
    Target::Enemy* enemy = nullptr;
    Target::DamageableBodyPiece* body = nullptr;
    Target::DamageableBodyPiece* head = nullptr;
    engine::GameObject* bullet = nullptr;
    std::vector<std::string> heard;

    // The body keeps its default multiplier, and headMultiplier sets the head's alone.
    explicit EnemyRig(int maxHealth = 100, float headMultiplier = 2) {
        player = &world.CreateGameObject("Player").AddComponent<Player::PlayerHealthController>();
        auto& root = world.CreateGameObject("Raptor");
        root.SetActive(false);  // Awake once the template values are in, as content does
        enemy = &root.AddComponent<Target::Enemy>();
        enemy->maxHealth = maxHealth;
        body = &world.CreateGameObject("Body", &root.transform()).AddComponent<Target::DamageableBodyPiece>();
        head = &world.CreateGameObject("Head", &root.transform()).AddComponent<Target::DamageableBodyPiece>();
        head->bodyPiece = Target::BodyPiece::HEAD;
        head->damageMultiplier = headMultiplier;
        enemy->Init(signals, *player);
        root.SetActive(true);
        bullet = &world.CreateGameObject("Bullet");
        bullet->transform().SetPosition({1, 2, 3});

        // The listeners capture this, so a rig must stay where it was built: a copy or move would
        // leave them writing to the old one.
        enemy->OnDamage.Add(this, [this](Target::BaseEntity*) { heard.push_back("OnDamage"); });
        enemy->OnDead.Add(this, [this](Target::BaseEntity*) { heard.push_back("OnDead"); });
        signals.OnEnemyDied.Add(this, [this](Target::BaseEntity*) { heard.push_back("OnEnemyDied"); });
        signals.OnEnemyTakeDamage.Add(this, [this](Target::BaseEntity*, glm::vec3, bool headHit) {
            // The bus flag picks the text: "blocked" stands for headHit being false.
            heard.push_back(headHit ? "TakeDamage(head)" : "TakeDamage(blocked)");
        });
        signals.OnHeadShot.Add(this, [this](Target::Enemy*, glm::vec3) { heard.push_back("OnHeadShot"); });
    }
};

}  // namespace targettest
