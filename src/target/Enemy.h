#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serial/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "src/target/BaseEntity.h"

namespace Signals {
class GameSignals;
}
namespace Player {
class PlayerHealthController;
}

namespace Target {

/// The walking target: walks to its stage point (a priority point first), bites the player once per
/// second when close, staggers and tumbles as an active ragdoll when hit, loses its helmet to a head
/// shot, dies with a ragdoll fall (slow motion for strong-multiplier kills), then sinks and is removed.
/// Frozen while off screen sideways. The shootable colliders are the ragdoll's muscles.
class Enemy : public BaseEntity, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(Enemy);

    // Animator parameters shared by every enemy.
    static constexpr const char* kDead = "Dead";
    static constexpr const char* kMoving = "moving";
    static constexpr const char* kIdle = "Idle";
    static constexpr const char* kFall = "Fall";
    static constexpr const char* kAttack = "Attack";
    static constexpr const char* kDamage = "Damage";

    /// Head armour, optional; its collider stays off while worn.
    engine::Ref<engine::Rigidbody> helmet;
    /// The body's renderers (flashed, greyed at death); every MeshRenderer below the enemy when empty,
    /// the helmet's and the held weapon's excepted.
    std::vector<engine::Ref<engine::MeshRenderer>> bodyRenderers;
    /// Held weapon, optional: greyed at death too.
    engine::Ref<engine::MeshRenderer> weaponMeshRenderer;
    /// Colour of the hit flash (0.1 s).
    engine::Material hitMaterial{{1, 1, 1, 1}, {0.8f, 0.8f, 0.8f}, false, "", 1, false};
    /// Colour the body takes at death; blended half-way with each part's own colour, so the kind still
    /// reads on the ground.
    engine::Material deadMaterial{{0.35f, 0.35f, 0.38f, 1}, {0, 0, 0}, false, "", 1, false};
    /// The physics puppet; the first Ragdoll below the enemy when empty.
    engine::Ref<engine::Ragdoll> ragdoll;
    /// Point to reach before heading for the move target, optional.
    engine::Ref<engine::Transform> priorityMovementPoint;
    /// Keeps walking while knocked down.
    bool canWalkDuringHit = false;
    /// Hits knock it down and it gets up again.
    bool canFall = true;
    float defaultMuscleSpring = 100;
    float knockedMuscleSpring = 70;
    /// Money paid at death.
    int dropMoneyCount = 0;
    /// Stars paid at death.
    int dropStarCount = 0;
    /// Units per second (scaled by the difficulty).
    float moveSpeed = 2;
    /// Stagger (0.5 per hit, decaying by 1 per second) needed to knock the ragdoll loose.
    float pinResistance = 1;
    /// Ragdoll mode taken 1 s after the enemy first runs (the template spawns it kinematic).
    engine::RagdollMode defaultRagdollMode = engine::RagdollMode::Active;
    /// Die without ragdoll physics (and without the kill slow motion).
    bool kinematicDying = false;
    /// Never attacks (the meteor shower sets it).
    bool disableCombat = false;
    bool hasCompletedPriorityMovement = false;
    bool hasFallen = false;

    Enemy() = default;
    Enemy(const Enemy& other);

    void InjectDependencies(engine::di::Container& c) override;
    void Init(Signals::GameSignals& gameSignals, Player::PlayerHealthController& playerHealthController);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Starts walking towards `target` (the stage's enemy mover calls it).
    void MoveTo(engine::Transform* target) override;
    /// 5 s without walking or attacking (the flash bomb).
    void Stun();
    /// Off: every ragdoll body kinematic and the ragdoll controller disabled (targets waiting for their
    /// stage). On: bodies dynamic again (unless the ragdoll is in its kinematic mode) and the controller
    /// enabled.
    void SetRagdollActive(bool active);
    bool isRagdollActive() const;

    /// Set for good by the first hit from an object tagged "OrganicGun": later hits raise no head shot,
    /// no blood and no fall.
    bool tempDisableFallAnim() const { return _tempDisableFallAnim; }
    bool wearsHelmet() const { return static_cast<bool>(helmet); }
    bool isStunned() const { return _run.stunRemaining > 0; }
    bool isAttacking() const { return _run.attackRunning; }
    bool isFrozenOffScreen() const { return _run.frozen; }
    float currentPinDamage() const { return _run.pinDamage; }
    engine::Transform* moveTarget() const { return _run.moveTarget.Get(); }
    engine::Animator* animator() const { return _run.animator.Get(); }
    /// The ragdoll's root muscle: where the body really is (the camera and the floor snap use it).
    engine::Transform* physicsRoot() const;
    /// The ragdoll's first muscle whose name contains "Head", or null.
    engine::Transform* headMuscle() const;

    static constexpr const char* kOrganicGunTag = "OrganicGun";
    /// Kills through a multiplier at least this strong play the head-shot slow motion.
    static constexpr float kStrongMultiplier = 2;
    /// Closer than this (horizontally) to the move target, it attacks instead of walking.
    static constexpr float kAttackRange = 5;
    static constexpr float kAttackInterval = 1;
    static constexpr float kStunSeconds = 5;

    /// The state machine every enemy plays (built once).
    static std::shared_ptr<const engine::AnimatorController> SharedController();

    static void Describe(engine::Fields& f);

protected:
    void OnDamageTaken(int damage, engine::GameObject* source, BodyPiece bodyPiece) override;
    void Die(engine::GameObject* source, float damageMultiplier) override;

private:
    glm::vec3 HitPosition(const engine::GameObject* source) const;
    void KnockOffHelmet();
    void CollectRenderers();
    void SetBodyColor(int which);
    void StepTowards(const glm::vec3& point, float dt);
    void StartRecovery();
    void SnapToFloor();
    void PushMuscles(const glm::vec3& from, float force);
    void UpdateDeath();
    void UpdateAttack();
    bool OnScreen();
    void SetBool(const char* name, bool value);
    void SetTrigger(const char* name);

    Signals::GameSignals* _gameSignals = nullptr;
    Player::PlayerHealthController* _playerHealthController = nullptr;
    bool _tempDisableFallAnim = false;

    // Runtime state; a copy (Instantiate) starts fresh.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
        engine::Ref<engine::Transform> moveTarget;
        engine::Ref<engine::Animator> animator;
        engine::Ref<engine::Camera> camera;
        double cameraLookupTime = -1;
        float pinDamage = 0;
        float stunRemaining = 0;
        double stunEndUnscaled = -1;
        bool attackRunning = false;
        double attackDue = 0;
        double hitTime = -1;
        bool flashing = false;
        double nextForceTime = 0;
        double spawnModeTime = -1;
        double deathTime = -1;
        bool sinking = false;
        bool frozen = false;
        engine::Tween recovery;
        engine::Tween sink;
        // Per renderer part: its authored colour and emission.
        struct Paint {
            engine::Ref<engine::MeshRenderer> renderer;
            int part = -1;
            glm::vec4 color{1};
            glm::vec3 emission{0};
        };
        std::vector<Paint> paints;
    };
    Runtime _run;
};

}  // namespace Target
