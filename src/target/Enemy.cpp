/*
 * Runs a ragdoll enemy from flags and due times kept in `_run`, which one per-frame pass works
 * off. Awake finds the ragdoll and animator and records the authored colours, from which later
 * tints are computed. A hit sets the flash, stagger and fallen state and schedules a recovery
 * tween; walking resumes when that tween clears the fallen flag. Death cancels those effects and
 * stores the time at which the body starts to sink and then disappears.
 */
#include "src/target/Enemy.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/core/GameSpeed.h"
#include "src/player/PlayerHealthController.h"
#include "src/target/ParticleManager.h"

namespace Target {

namespace {

constexpr float kFlashSeconds = 0.1f;
constexpr float kPinDamagePerHit = 0.5f;
constexpr float kForceGateSeconds = 0.3f;
constexpr float kHitForce = 75, kOrganicHitForce = 25;
constexpr float kRecoveryDelay = 2, kRecoverySeconds = 1;
constexpr float kDeadMuscleSpring = 400;
constexpr float kDeathSeconds = 3, kSinkSeconds = 3, kSinkDepth = 5;
constexpr float kTurnRate = 1.5f;
constexpr float kPriorityReach = 1;
constexpr double kCameraRetrySeconds = 1;

float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Procedural clips over the bone names every enemy rig shares ("Hips", "Hips/LegL", ...); a rig
// without a bone simply leaves that curve unbound.
std::shared_ptr<engine::AnimationClip> WalkClip() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Walk";
    clip->length = 0.6f;
    clip->loop = true;
    using P = engine::TransformCurve::Property;
    // Swings one limb out and back, ending on the pose it starts from so that the loop has no
    // jump. `sign` sets phase and size: 1 peaks at 28 after 0.15 s and at -28 after 0.45 s, -1
    // mirrors that, and 0.6 peaks at 16.8.
    auto swing = [&](const char* path, float sign) {
        auto& c = clip->AddCurve(path, P::LocalRotation, engine::TransformCurve::Interpolation::Smooth);
        c.keys = {{0, {0, 0, 0}}, {0.15f, {28 * sign, 0, 0}}, {0.45f, {-28 * sign, 0, 0}}, {0.6f, {0, 0, 0}}};
    };
    swing("Hips/LegL", 1);
    swing("Hips/LegR", -1);
    swing("Hips/LegBL", -1);
    swing("Hips/LegBR", 1);
    swing("Hips/ArmL", -0.6f);
    swing("Hips/ArmR", 0.6f);
    auto& tail = clip->AddCurve("Hips/Tail", P::LocalRotation, engine::TransformCurve::Interpolation::Smooth);
    tail.keys = {{0, {0, -12, 0}}, {0.3f, {0, 12, 0}}, {0.6f, {0, -12, 0}}};
    return clip;
}

std::shared_ptr<engine::AnimationClip> AttackClip() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Attack";
    clip->length = 0.5f;
    using P = engine::TransformCurve::Property;
    auto& head = clip->AddCurve("Hips/Head", P::LocalRotation, engine::TransformCurve::Interpolation::Smooth);
    head.keys = {{0, {0, 0, 0}}, {0.15f, {-25, 0, 0}}, {0.3f, {30, 0, 0}}, {0.5f, {0, 0, 0}}};
    for (const char* arm : {"Hips/ArmL", "Hips/ArmR"}) {
        auto& c = clip->AddCurve(arm, P::LocalRotation, engine::TransformCurve::Interpolation::Smooth);
        c.keys = {{0, {0, 0, 0}}, {0.2f, {-70, 0, 0}}, {0.5f, {0, 0, 0}}};
    }
    return clip;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> Enemy::SharedController() {
    // Built on the first call, then shared by every enemy whose animator has no controller of its
    // own. It is const because a change would reach all of them; parameter values are set through
    // each enemy's Animator instead.
    static const std::shared_ptr<const engine::AnimatorController> shared = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "Enemy";
        c->AddTrigger(kDead);
        c->AddBool(kMoving);
        c->AddTrigger(kIdle);
        c->AddTrigger(kFall);
        c->AddTrigger(kAttack);
        c->AddTrigger(kDamage);
        const int idle = c->AddState("Idle");
        const int walk = c->AddState("Walk", WalkClip());
        const int attack = c->AddState("Attack", AttackClip());
        const int fall = c->AddState("Fall");
        const int damage = c->AddState("Damage");
        const int dead = c->AddState("Dead");
        c->defaultState = idle;
        c->AddAnyStateTransition(dead).If(kDead).CanTransitionToSelf(false);
        c->AddAnyStateTransition(fall).If(kFall);
        c->AddAnyStateTransition(attack).If(kAttack).Duration(0.05f);
        c->AddAnyStateTransition(damage).If(kDamage);
        c->AddTransition(idle, walk).If(kMoving).Duration(0.1f);
        c->AddTransition(walk, idle).IfNot(kMoving).Duration(0.1f);
        // Fall has no exit time. Apart from the any-state transitions only the Idle trigger leaves
        // it, and StartRecovery fires that once the enemy is up again; Attack and Damage return to
        // Idle by themselves.
        c->AddTransition(fall, idle).If(kIdle);
        c->AddTransition(attack, idle).ExitTime(1);
        c->AddTransition(damage, idle).ExitTime(0.3f);
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return shared;
}

// Fields are listed by hand, so one added to the class and forgotten here takes its default in
// every copy. `_run` and `_tempDisableFallAnim` are left out on purpose of a fresh start, while
// the injected pointers carry over.
Enemy::Enemy(const Enemy& other)
    : BaseEntity(other),
      engine::di::IInjectable(other),
      helmet(other.helmet),
      bodyRenderers(other.bodyRenderers),
      weaponMeshRenderer(other.weaponMeshRenderer),
      hitMaterial(other.hitMaterial),
      deadMaterial(other.deadMaterial),
      ragdoll(other.ragdoll),
      priorityMovementPoint(other.priorityMovementPoint),
      canWalkDuringHit(other.canWalkDuringHit),
      canFall(other.canFall),
      defaultMuscleSpring(other.defaultMuscleSpring),
      knockedMuscleSpring(other.knockedMuscleSpring),
      dropMoneyCount(other.dropMoneyCount),
      dropStarCount(other.dropStarCount),
      moveSpeed(other.moveSpeed),
      pinResistance(other.pinResistance),
      defaultRagdollMode(other.defaultRagdollMode),
      kinematicDying(other.kinematicDying),
      disableCombat(other.disableCombat),
      hasCompletedPriorityMovement(other.hasCompletedPriorityMovement),
      hasFallen(other.hasFallen),
      _gameSignals(other._gameSignals),
      _playerHealthController(other._playerHealthController) {}

void Enemy::InjectDependencies(engine::di::Container& c) { c.Call(this, &Enemy::Init); }

void Enemy::Init(Signals::GameSignals& gameSignals, Player::PlayerHealthController& playerHealthController) {
    _gameSignals = &gameSignals;
    _playerHealthController = &playerHealthController;
}

void Enemy::Awake() {
    BaseEntity::Awake();
    if (engine::Rigidbody* worn = helmet.Get()) {
        for (auto* collider : worn->gameObject().GetComponents<engine::Collider>()) collider->SetEnabled(false);
    }
    // Resolved before the animator, because a newly added animator goes on the ragdoll's object.
    if (!ragdoll) ragdoll = gameObject().GetComponentInChildren<engine::Ragdoll>(true);
    engine::Animator* anim = gameObject().GetComponentInChildren<engine::Animator>(true);
    if (anim == nullptr) {
        // Animators are code-only: each enemy gets one on its rig (the ragdoll's object) playing the
        // shared machine.
        engine::GameObject& host = ragdoll ? ragdoll->gameObject() : gameObject();
        anim = &host.AddComponent<engine::Animator>();
    }
    if (!anim->controller) {
        anim->controller = SharedController();
        anim->warnOnMissingBones = false;  // one controller for two-, four- and six-legged rigs
    }
    _run.animator = anim;
    CollectRenderers();
}

void Enemy::Start() {
    // The template spawns the ragdoll in its own mode; it takes the default one a second later.
    _run.spawnModeTime = time().time + 1;
}

// The recovery and sink tweens capture `this` in their callbacks. Both have this enemy as target,
// so one Kill stops them before they can call into a destroyed object; a new tween of that kind
// needs the same target.
void Enemy::OnDestroy() {
    if (auto* tweens = world().FindSystem<engine::TweenSystem>()) tweens->Kill(*this);
}

// Stores one paint entry per material; part -1 means the renderer has no parts and its own
// material is used. It must run before the first tint, since the colours read here are the ones
// restored later. The weapon is skipped in the search because it is added separately at the end,
// and so it flashes on hits too.
void Enemy::CollectRenderers() {
    _run.paints.clear();
    if (bodyRenderers.empty()) {
        for (auto* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
            if (helmet && renderer->gameObject().transform().IsChildOf(helmet->transform())) continue;
            if (renderer == weaponMeshRenderer.Get()) continue;
            bodyRenderers.emplace_back(renderer);
        }
    }
    auto add = [&](engine::MeshRenderer* renderer) {
        if (renderer == nullptr) return;
        if (renderer->parts.empty()) {
            _run.paints.push_back({renderer, -1, renderer->material.color, renderer->material.emission});
            return;
        }
        for (std::size_t i = 0; i < renderer->parts.size(); ++i)
            _run.paints.push_back(
                {renderer, int(i), renderer->parts[i].material.color, renderer->parts[i].material.emission});
    };
    for (auto& ref : bodyRenderers) add(ref.Get());
    add(weaponMeshRenderer.Get());
}

// 0: authored colours, 1: hit flash, 2: dead.
void Enemy::SetBodyColor(int which) {
    for (auto& paint : _run.paints) {
        engine::MeshRenderer* renderer = paint.renderer.Get();
        if (renderer == nullptr) continue;
        engine::Material& m = paint.part < 0 ? renderer->material
                                             : renderer->parts[std::size_t(paint.part)].material;
        // Tints start from the recorded colour, not the current one, so repeated hits do not
        // drift. With the default deadMaterial a red of 1 becomes (1 + 0.35) / 2 = 0.675. Alpha
        // stays the part's own.
        switch (which) {
            case 1:
                m.color = glm::vec4(glm::vec3(hitMaterial.color), paint.color.w);
                m.emission = hitMaterial.emission;
                break;
            case 2:
                m.color = glm::vec4(glm::mix(glm::vec3(paint.color), glm::vec3(deadMaterial.color), 0.5f),
                                    paint.color.w);
                m.emission = deadMaterial.emission;
                break;
            default:
                m.color = paint.color;
                m.emission = paint.emission;
                break;
        }
    }
}

engine::Transform* Enemy::physicsRoot() const {
    engine::Ragdoll* r = ragdoll.Get();
    if (r == nullptr) return nullptr;
    if (engine::Rigidbody* root = r->GetMuscleBody(0)) return &root->transform();
    return nullptr;
}

engine::Transform* Enemy::headMuscle() const {
    engine::Ragdoll* r = ragdoll.Get();
    if (r == nullptr) return nullptr;
    const auto& muscles = r->muscles();
    for (std::size_t i = 0; i < muscles.size(); ++i)
        if (muscles[i].name.find("Head") != std::string::npos)
            if (engine::Rigidbody* body = muscles[i].rigidbody.Get()) return &body->transform();
    return nullptr;
}

void Enemy::SetBool(const char* name, bool value) {
    if (engine::Animator* a = _run.animator.Get()) a->SetBool(name, value);
}

void Enemy::SetTrigger(const char* name) {
    if (engine::Animator* a = _run.animator.Get()) a->SetTrigger(name);
}

void Enemy::MoveTo(engine::Transform* target) {
    SetBool(kMoving, true);
    _run.moveTarget = target;
}

bool Enemy::OnScreen() {
    engine::Camera* camera = _run.camera.Get();
    // cameraLookupTime starts at -1, so the first call searches at once. After a failure the next
    // search waits 1 s of unscaled time, which spares a world search per enemy and frame.
    if (camera == nullptr && time().unscaledTime >= _run.cameraLookupTime) {
        // The camera rig's output camera; any main camera otherwise. Looked up again now and then
        // while there is none (a scene may add it later).
        _run.cameraLookupTime = time().unscaledTime + kCameraRetrySeconds;
        if (auto* brain = world().FindObjectOfType<engine::CameraBrain>()) camera = brain->GetComponent<engine::Camera>();
        if (camera == nullptr) camera = engine::Camera::main(world());
        _run.camera = camera;
    }
    if (camera == nullptr) return true;
    // Height is not tested: x = 1.2 freezes the enemy, while one above or below the view keeps
    // moving.
    const float x = camera->WorldToViewportPoint(transform().position()).x;
    return x >= 0 && x <= 1;
}

// Order matters here. Death, the pending bite and the timers come first and so run for off-screen
// enemies too. The checks after them drop out for dead, off screen, stunned and fallen in turn,
// and what remains may walk or attack.
void Enemy::Update() {
    UpdateDeath();
    UpdateAttack();
    const double now = time().time;
    if (_run.flashing && now >= _run.hitTime + kFlashSeconds && !isDead) {
        _run.flashing = false;
        SetBodyColor(0);
    }
    if (_run.spawnModeTime >= 0 && now >= _run.spawnModeTime) {
        _run.spawnModeTime = -1;
        if (engine::Ragdoll* r = ragdoll.Get(); r != nullptr && !isDead) r->mode = defaultRagdollMode;
    }
    // Two clocks measure a stun. This unscaled one only turns the walk animation back on;
    // stunRemaining below counts scaled, on-screen time and is what keeps the enemy from walking
    // or starting an attack.
    if (_run.stunEndUnscaled >= 0 && time().unscaledTime >= _run.stunEndUnscaled) {
        _run.stunEndUnscaled = -1;
        if (!isDead) SetBool(kMoving, true);
    }
    if (isDead) return;

    _run.frozen = !OnScreen();
    if (_run.frozen) return;
    const float dt = time().deltaTime;
    // Stagger drains by 1 per second, also during a stun since this precedes that check, but not
    // while the enemy is off screen.
    if (_run.pinDamage > 0) _run.pinDamage = std::max(0.f, _run.pinDamage - dt);
    if (_run.stunRemaining > 0) {
        _run.stunRemaining -= dt;
        return;
    }
    engine::Transform* target = _run.moveTarget.Get();
    if ((hasFallen && !canWalkDuringHit) || target == nullptr) return;

    engine::Transform* priority = priorityMovementPoint.Get();
    if (priority != nullptr && !hasCompletedPriorityMovement) {
        StepTowards(priority->position(), dt);
        if (HorizontalDistance(transform().position(), priority->position()) < kPriorityReach)
            hasCompletedPriorityMovement = true;
    } else if (HorizontalDistance(transform().position(), target->position()) > kAttackRange) {
        StepTowards(target->position(), dt);
    } else if (!disableCombat && _playerHealthController != nullptr && !_playerHealthController->isDead() &&
               !_run.attackRunning) {
        // Starts a bite; UpdateAttack deals the damage. Begun at t = 10, it lands in the first
        // Update at or after 11. UpdateAttack clears the flag earlier in that same Update, so the
        // next bite can start at once, giving about one per second.
        SetBool(kMoving, false);
        SetTrigger(kAttack);
        _run.attackRunning = true;
        _run.attackDue = now + kAttackInterval;
    }
}

void Enemy::UpdateAttack() {
    if (!_run.attackRunning || time().time < _run.attackDue) return;
    // Cleared before the checks, so a bite that comes to nothing does not block later ones.
    // Distance is not tested again, and being off screen does not stop it.
    _run.attackRunning = false;
    if (disableCombat || isDead) return;
    if (_playerHealthController != nullptr && !_playerHealthController->isDead())
        _playerHealthController->TakeDamage(1);
}

// Keeps the enemy's own height. The step is not limited to the distance left; Update stops calling
// this within 1 unit of the priority point and 5 of the target.
void Enemy::StepTowards(const glm::vec3& point, float dt) {
    glm::vec3 dir = point - transform().position();
    dir.y = 0;
    const float length = glm::length(dir);
    if (length < 1e-5f) return;
    dir /= length;
    transform().SetPosition(transform().position() + dir * (moveSpeed * dt));
    // Turn by interpolation: +Z faces the walking direction.
    const glm::quat facing = glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0));
    // The angle for a walk along +X is atan2(1, 0) = 90 degrees, which turns +Z onto +X. Each
    // frame covers dt * 1.5 of the turn left, 3% at dt = 0.02, and the clamp keeps a frame longer
    // than 0.67 s from turning past the goal.
    transform().SetRotation(glm::slerp(transform().rotation(), facing, std::clamp(dt * kTurnRate, 0.f, 1.f)));
}

glm::vec3 Enemy::HitPosition(const engine::GameObject* source) const {
    return source != nullptr ? source->transform().position() : transform().position();
}

void Enemy::OnDamageTaken(int damage, engine::GameObject* source, BodyPiece bodyPiece) {
    const glm::vec3 p = HitPosition(source);
    // Adding the damage back restores the health only if the base entity has already subtracted
    // that same amount before calling this.
    if (bodyPiece == BodyPiece::HEAD && helmet) {
        // The helmet takes the whole hit and falls off, so the next head hit is a head shot.
        currentHealth += damage;
        if (_gameSignals != nullptr) _gameSignals->OnEnemyTakeDamage.Invoke(this, p, false);
        KnockOffHelmet();
    } else {
        if (bodyPiece == BodyPiece::HEAD) {
            if (!_tempDisableFallAnim && _gameSignals != nullptr) {
                _gameSignals->OnEnemyTakeDamage.Invoke(this, p, true);
                _gameSignals->OnHeadShot.Invoke(this, p);
            }
        } else if (damage == 0) {
            if (_gameSignals != nullptr) _gameSignals->OnEnemyTakeDamage.Invoke(this, p, false);
        }
        if (!_tempDisableFallAnim)
            ParticleManager::PlayBloodParticle(
                p, source != nullptr ? source->transform().rotation() : glm::quat(1, 0, 0, 0));
    }
    // The reaction, helmet hits included.
    if (IsDestroyPending()) return;
    _run.hitTime = time().time;
    _run.flashing = true;
    SetBodyColor(1);
    _run.pinDamage += kPinDamagePerHit;
    if (!_tempDisableFallAnim) SetTrigger(kFall);
    // Set after the blood, the head-shot signals and the fall trigger, so the first organic hit
    // still shows them. The push below already sees the flag and uses 25 instead of 75, as does
    // every later hit from any source.
    if (source != nullptr && source->CompareTag(kOrganicGunTag)) _tempDisableFallAnim = true;
    // A recovery in progress would keep raising the pin weight, so the hit cancels it and the wait
    // starts over.
    _run.recovery.Kill();
    hasFallen = canFall;

    engine::Ragdoll* r = ragdoll.Get();
    // The comparison is strict. At the default resistance of 1, two quick hits reach at most 1 and
    // leave the pin alone; a third makes 1.5 less the drain, so it has to come within half a
    // second of the first to pass 1.
    if (_run.pinDamage > pinResistance) {
        _run.pinDamage = 0;
        if (r != nullptr) {
            r->StopRecovery();
            r->pinWeight = 0;
            r->muscleSpring = knockedMuscleSpring;
        }
    }
    const double unscaled = time().unscaledTime;
    // One push per 0.3 s of unscaled time, so several hits in the same frame throw the body once.
    if (unscaled >= _run.nextForceTime) {
        _run.nextForceTime = unscaled + kForceGateSeconds;
        PushMuscles(p, _tempDisableFallAnim ? kOrganicHitForce : kHitForce);
    }
    // An enemy that cannot fall still goes limp when staggered enough; it gets its pose back the same way,
    // or it would walk on with its body limp for good.
    if (currentHealth > 0 && (canFall || (r != nullptr && r->pinWeight < 1))) StartRecovery();
}

void Enemy::PushMuscles(const glm::vec3& from, float force) {
    engine::Ragdoll* r = ragdoll.Get();
    if (r == nullptr) return;
    for (std::size_t i = 0; i < r->muscles().size(); ++i)
        if (engine::Rigidbody* body = r->GetMuscleBody(int(i)))
            body->AddExplosionForce(force, from, 10, 0.75f, engine::ForceMode::Impulse);
}

// Waits 2 s, snaps the enemy to the floor, then ramps the ragdoll back over 1 s before clearing
// hasFallen. Each new hit cancels and reschedules it, so the enemy gets up only after a pause in
// the fire.
void Enemy::StartRecovery() {
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    _run.recovery = tweens.Value(0, 1, kRecoverySeconds, [this](float v) {
                             engine::Ragdoll* r = ragdoll.Get();
                             if (r == nullptr) return;
                             const float t = std::clamp(v, 0.f, 1.f);
                             // Halfway, with the default springs, this gives 70 + (100 - 70) * 0.5
                             // = 85 at a pin weight of 0.5.
                             r->muscleSpring = knockedMuscleSpring + (defaultMuscleSpring - knockedMuscleSpring) * t;
                             r->pinWeight = v;
                         })
                        .SetDelay(kRecoveryDelay)
                        .SetTarget(*this)
                        .OnStart([this] { SnapToFloor(); })
                        .OnComplete([this] {
                            hasFallen = false;
                            SetTrigger(kIdle);
                        });
}

void Enemy::SnapToFloor() {
    engine::Transform* root = physicsRoot();
    if (root == nullptr) return;
    engine::RaycastHit hit;
    // The ray starts 2 above the root and is 10 long, so it finds a floor up to 8 below the body.
    // Without a hit the enemy gets up where its object already stands.
    if (!engine::Physics::Raycast(world(), root->position() + glm::vec3(0, 2, 0), glm::vec3(0, -1, 0), hit, 10,
                                  1 << engine::Layer::Floor))
        return;
    // The enemy stands up where its body lies. The muscles hang below the enemy's object, so moving it
    // would carry the whole body along: every muscle is put back where it lies (moving only the root
    // tears the joints apart by the length of the move), and the body shifts as one onto the root's
    // place above the new spot.
    engine::Ragdoll* r = ragdoll.Get();
    const auto& muscles = r->muscles();
    std::vector<std::pair<glm::vec3, glm::quat>> poses;
    poses.reserve(muscles.size());
    for (std::size_t i = 0; i < muscles.size(); ++i) {
        // A muscle without a body gets a placeholder, which keeps poses and muscles on the same
        // index; the last loop skips it.
        engine::Rigidbody* body = r->GetMuscleBody(int(i));
        poses.emplace_back(body != nullptr ? body->transform().position() : glm::vec3(0),
                           body != nullptr ? body->transform().rotation() : glm::quat(1, 0, 0, 0));
    }
    const glm::vec3 bodyPosition = root->position();
    transform().SetPosition(hit.point);
    root->SetPosition(bodyPosition);
    // Zeroing local x and z centres the root over its parent. If that parent sits 0.5 along X from
    // the enemy, unrotated, local is (-0.5, y, 0) and shift becomes (0.5, 0, 0). Every muscle then
    // moves by that same amount, so the joints keep their spacing.
    const glm::vec3 local = root->localPosition();
    root->SetLocalPosition({0, local.y, 0});
    const glm::vec3 shift = root->position() - bodyPosition;
    for (std::size_t i = 0; i < muscles.size(); ++i)
        if (engine::Rigidbody* body = r->GetMuscleBody(int(i)))
            body->transform().SetPositionAndRotation(poses[i].first + shift, poses[i].second);
}

void Enemy::Stun() {
    if (isDead) return;
    if (engine::Transform* head = headMuscle())
        ParticleManager::PlayStunParticle(head->position() + glm::vec3(0, 0.6f, 0), kStunSeconds);
    // Assigned, not added: a second stun restarts the 5 s.
    _run.stunRemaining = kStunSeconds;
    SetTrigger(kFall);
    SetBool(kMoving, false);
    _run.stunEndUnscaled = time().unscaledTime + kStunSeconds;
}

void Enemy::KnockOffHelmet() {
    engine::Rigidbody* worn = helmet.Get();
    // Dropped first, so a second call, such as the one in Die, finds nothing and returns.
    helmet.Reset();
    if (worn == nullptr) return;
    engine::GameObject& go = worn->gameObject();
    // Detached so that the helmet no longer follows the enemy, then made dynamic before the
    // pushes, because a kinematic body ignores forces. Its colliders have been off since Awake and
    // come on only now.
    go.transform().SetParent(nullptr, true);
    worn->isKinematic = false;
    worn->AddExplosionForce(10, transform().position() + transform().up(), 10, 3, engine::ForceMode::VelocityChange);
    worn->AddTorque(world().random.InsideUnitSphere() * 50.0f, engine::ForceMode::VelocityChange);
    for (auto* collider : go.GetComponents<engine::Collider>()) collider->SetEnabled(true);
    engine::Destroy(go, 5);
}

void Enemy::Die(engine::GameObject* source, float damageMultiplier) {
    KnockOffHelmet();
    if (auto* tweens = world().FindSystem<engine::TweenSystem>()) tweens->Kill(transform());
    if (_gameSignals != nullptr) _gameSignals->OnEnemyDied.Invoke(this);
    // A recovery left running would stiffen the corpse and send its animator back to Idle.
    _run.recovery.Kill();
    _run.flashing = false;
    _run.attackRunning = false;
    SetBodyColor(2);

    if (engine::Ragdoll* r = ragdoll.Get()) {
        r->StopRecovery();
        if (kinematicDying) {
            r->mode = engine::RagdollMode::Kinematic;
        } else {
            r->mode = engine::RagdollMode::Active;
            r->pinWeight = 0;
            r->muscleSpring = kDeadMuscleSpring;
            // At 2 or more the body is thrown: head muscles get 145 along the source's forward and
            // 15 up, the others 50 up. At 1.5 it only collapses, with no pin and a spring of 400.
            if (damageMultiplier >= kStrongMultiplier) {
                const glm::vec3 at = HitPosition(source);
                const glm::vec3 forward = source != nullptr ? source->transform().forward() : transform().forward();
                const auto& muscles = r->muscles();
                for (std::size_t i = 0; i < muscles.size(); ++i) {
                    engine::Rigidbody* body = r->GetMuscleBody(int(i));
                    if (body == nullptr) continue;
                    if (muscles[i].name.find("Head") != std::string::npos) {
                        body->AddForceAtPosition(forward * 145.f, at, engine::ForceMode::Impulse);
                        body->AddForce({0, 15, 0}, engine::ForceMode::Impulse);
                    } else {
                        body->AddForce({0, 50, 0}, engine::ForceMode::Impulse);
                    }
                }
            }
        }
    }
    // Depends on the multiplier, not on the body part, and applies to enemies without a ragdoll
    // too.
    if (!kinematicDying && damageMultiplier >= kStrongMultiplier) Manager::GameSpeed::HeadShotSlowMo();
    SetBool(kMoving, false);
    SetTrigger(kDead);
    // Unscaled, so the slow motion above does not stretch the 3 s before sinking. isDead is not
    // set here; it belongs to the base entity, and Update relies on it.
    _run.deathTime = time().unscaledTime + kDeathSeconds;
}

void Enemy::UpdateDeath() {
    if (_run.deathTime < 0 || _run.sinking || time().unscaledTime < _run.deathTime) return;
    _run.sinking = true;
    if (engine::Ragdoll* r = ragdoll.Get()) {
        for (std::size_t i = 0; i < r->muscles().size(); ++i)
            if (engine::Rigidbody* body = r->GetMuscleBody(int(i))) {
                // Kinematic and without collisions, so neither gravity nor the floor acts on the
                // bodies while the enemy sinks through it.
                body->isKinematic = true;
                body->detectCollisions = false;
            }
        r->SetEnabled(false);
    }
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    // Relative, so it ends 5 below wherever the enemy died. The target is the component and not
    // the transform, which lets OnDestroy cancel it if the enemy is removed earlier.
    _run.sink = tweens.Move(transform(), {0, -kSinkDepth, 0}, kSinkSeconds)
                    .SetRelative()
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(*this)
                    .OnComplete([this] { engine::Destroy(gameObject()); });
}

void Enemy::SetRagdollActive(bool active) {
    engine::Ragdoll* r = ragdoll.Get();
    if (r == nullptr) return;
    // A ragdoll in kinematic mode keeps kinematic bodies even when switched on.
    const bool dynamic = active && r->mode != engine::RagdollMode::Kinematic;
    for (std::size_t i = 0; i < r->muscles().size(); ++i)
        if (engine::Rigidbody* body = r->GetMuscleBody(int(i))) body->isKinematic = !dynamic;
    r->SetEnabled(active);
}

// Also false once the body starts sinking, since UpdateDeath disables the ragdoll.
bool Enemy::isRagdollActive() const {
    const engine::Ragdoll* r = ragdoll.Get();
    return r != nullptr && r->enabled();
}

// hasFallen and hasCompletedPriorityMovement are public but not listed, being progress and not
// settings. A new setting belongs both here and in the copy constructor.
void Enemy::Describe(engine::Fields& f) {
    BaseEntity::Describe(f);
    f.Field("helmet", &Enemy::helmet);
    f.Field("bodyRenderers", &Enemy::bodyRenderers);
    f.Field("weaponMeshRenderer", &Enemy::weaponMeshRenderer);
    f.Field("hitMaterial", &Enemy::hitMaterial);
    f.Field("deadMaterial", &Enemy::deadMaterial);
    f.Field("ragdoll", &Enemy::ragdoll);
    f.Field("priorityMovementPoint", &Enemy::priorityMovementPoint);
    f.Field("canWalkDuringHit", &Enemy::canWalkDuringHit);
    f.Field("canFall", &Enemy::canFall);
    f.Field("defaultMuscleSpring", &Enemy::defaultMuscleSpring).Range(0, 100000);
    f.Field("knockedMuscleSpring", &Enemy::knockedMuscleSpring).Range(0, 100000);
    f.Field("dropMoneyCount", &Enemy::dropMoneyCount).Range(0, 1000000);
    f.Field("dropStarCount", &Enemy::dropStarCount).Range(0, 1000000);
    f.Field("moveSpeed", &Enemy::moveSpeed).Range(0, 100);
    f.Field("pinResistance", &Enemy::pinResistance).Range(0, 1000);
    f.Field("defaultRagdollMode", &Enemy::defaultRagdollMode);
    f.Field("kinematicDying", &Enemy::kinematicDying);
    f.Field("disableCombat", &Enemy::disableCombat);
}

}  // namespace Target
