/*
 * Runs the bow as a draw counter that a shot has to fill. Fire adds frame time to the counter and
 * looses the arrows once it is full, Update drains it while the press is not held, and
 * DrawFraction turns it into the 0..1 value that poses the string, the nocked arrows and the
 * limbs. Awake has to come before Update can move the nocked arrows, since it stores their rest
 * positions.
 */
#include "src/weapon/kinds/BowWeaponRoot.h"

#include <algorithm>
#include <span>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serial/Fields.h"
#include "src/core/GameSignals.h"
#include "src/weapon/projectile/IProjectileHandler.h"

namespace Weapon {

namespace {
WeaponRoot::CycleTiming BowTiming() {
    WeaponRoot::CycleTiming t;
    t.reloadAnimDelay = 0.3f;
    t.reloadTail = 0;
    t.boltOnRealTime = true;
    t.boltAnimDelay = 0.3f;
    t.boltTail = 0.2f;
    t.useAnimator = false;
    return t;
}
}  // namespace

void BowWeaponRoot::Describe(engine::Fields& f) {
    WeaponRoot::Describe(f);
    f.Field("bowDrawTime", &BowWeaponRoot::bowDrawTime).Range(0.01, 60);
    f.Field("bowDrawStringJoint", &BowWeaponRoot::bowDrawStringJoint);
    f.Field("bowRotationJoints", &BowWeaponRoot::bowRotationJoints);
    f.Field("bowArrowPlacements", &BowWeaponRoot::bowArrowPlacements);
    f.Field("magazineRoot", &BowWeaponRoot::magazineRoot);
    f.Field("bowDrawLocalMin", &BowWeaponRoot::bowDrawLocalMin);
    f.Field("bowDrawLocalMax", &BowWeaponRoot::bowDrawLocalMax);
}

BowWeaponRoot::BowWeaponRoot() { _timing = BowTiming(); }

BowWeaponRoot::BowWeaponRoot(const BowWeaponRoot& other)
    : WeaponRoot(other),
      bowDrawTime(other.bowDrawTime),
      bowDrawStringJoint(other.bowDrawStringJoint),
      bowRotationJoints(other.bowRotationJoints),
      bowArrowPlacements(other.bowArrowPlacements),
      magazineRoot(other.magazineRoot),
      bowDrawLocalMin(other.bowDrawLocalMin),
      bowDrawLocalMax(other.bowDrawLocalMax) {
    // The timing is set again here instead of being taken from the source; the copy starts undrawn
    // and not held.
    _timing = BowTiming();
}

void BowWeaponRoot::Awake() {
    WeaponRoot::Awake();
    _bowArrowPlacementAwakeLocal.clear();
    for (auto& placement : bowArrowPlacements) {
        engine::Transform* p = placement.Get();
        // A missing or childless placement still gets a zero entry, so index i means the same
        // placement in both lists when Update pairs them.
        _bowArrowPlacementAwakeLocal.push_back(p != nullptr && p->childCount() > 0 ? p->GetChild(0).localPosition()
                                                                                   : glm::vec3(0));
    }
    _arrowTargets.reserve(8);
}

void BowWeaponRoot::Start() {
    WeaponRoot::Start();
    engine::Transform* quiver = magazineRoot.Get();
    if (quiver == nullptr) return;
    _magazineRootLocalPosRelativeToRoot = quiver->position();
    _magazineRootLocalRotRelativeToRoot = quiver->rotation();
    // The quiver stays on the player's back, not on the bow the holder turns.
    engine::Transform* up = transform().parent();
    // Climbs at most two levels above the parent and stops early at a node without a parent of its
    // own. A bow with no parent keeps its quiver where it is.
    for (int i = 0; i < 2 && up != nullptr && up->parent() != nullptr; ++i) up = up->parent();
    if (up != nullptr) quiver->SetParent(up, true);
}

void BowWeaponRoot::OnDestroy() {
    // After Start has moved the quiver it no longer hangs under the bow, so it has to be destroyed
    // separately. One that still has a BowWeaponRoot above it is left alone.
    if (engine::Transform* quiver = magazineRoot.Get())
        if (!quiver->gameObject().GetComponentInParent<BowWeaponRoot>(true)) engine::Destroy(quiver->gameObject());
}

void BowWeaponRoot::OnTapDown(glm::vec3 point) {
    if (!fireOnUp) Fire(point);
}

void BowWeaponRoot::OnTapHold(glm::vec3 point) {
    WeaponRoot::OnTapHold(point);
    _isHolding = true;
}

void BowWeaponRoot::OnTapUp(glm::vec3 point) {
    WeaponRoot::OnTapUp(point);
    _isHolding = false;
}

void BowWeaponRoot::Fire(glm::vec3 point) {
    if (!gameObject().activeInHierarchy() || _isReloading) return;
    // Each call that passes the check above adds a whole frame of unscaled time, even if no shot
    // follows, so a second call in the same frame would draw twice as fast.
    _currentBowDrawTime += time().unscaledDeltaTime;
    const bool rocketUp = isNextProjectileRocket();
    // An arrow needs the full draw. A rocket only needs a counter above zero, so it skips the draw
    // but still waits out the negative value left by the last shot. With bowDrawTime at 1, held
    // arrows are 1.5 seconds apart: from -0.5 up to 1.
    if (!(_currentBowDrawTime >= bowDrawTime || (rocketUp && _currentBowDrawTime > 0))) return;
    _currentBowDrawTime = kAfterShotDraw;
    _holdTime = 0;
    BeginShot(false);
    SnapToRest();
    if (isCurrentProjectileRocket()) {
        LaunchRocket(point);
    } else if (_projectileHandler != nullptr) {
        auto& spawn = MuzzleTransforms();
        _arrowTargets.clear();
        for (int i = 0; i < projectileArgs.projectileAmount; ++i) {
            const glm::vec3 from = spawn[static_cast<std::size_t>(i) % spawn.size()]->position();
            const glm::vec3 away = from - point;
            const glm::vec3 d = glm::dot(away, away) > 1e-12f ? glm::normalize(away) : glm::vec3(0);
            // Arrow i aims 0.5 * i higher and the same distance back from the point towards its
            // muzzle, so three arrows use 0, 0.5 and 1. If muzzle and point coincide, only the
            // upward part remains.
            const float k = 0.5f * static_cast<float>(i);
            _arrowTargets.push_back(point + glm::vec3(0, 1, 0) * k + d * k);
        }
        _projectileHandler->FireAt(std::span<engine::Transform* const>(spawn.data(), spawn.size()),
                                   std::span<const glm::vec3>(_arrowTargets.data(), _arrowTargets.size()), projectileArgs);
    } else {
        LaunchNormal(point);  // reports the missing handler
    }
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponFired.Invoke();
    PlayRecoil(true);
    OnWeaponFired.Invoke(point);
    AfterShot(_timing);
}

float BowWeaponRoot::DrawFraction() const {
    if (isNextProjectileRocket() || isCurrentProjectileRocket()) return 0;
    // The clamp shows the negative after-shot value as an undrawn string.
    return std::clamp(_currentBowDrawTime / bowDrawTime, 0.f, 1.f);
}

void BowWeaponRoot::Update() {
    WeaponRoot::Update();
    // The floor of 0 also ends a negative after-shot value at once when the press is not held.
    if (!_isHolding) _currentBowDrawTime = std::max(_currentBowDrawTime - time().deltaTime, 0.f);
    const float a = DrawFraction();
    _isBowDrawing = a > kDrawingThreshold;
    if (engine::Transform* string = bowDrawStringJoint.Get())
        string->SetLocalPosition(bowDrawLocalMin + (bowDrawLocalMax - bowDrawLocalMin) * a);
    const std::size_t n = std::min(bowArrowPlacements.size(), _bowArrowPlacementAwakeLocal.size());
    for (std::size_t i = 0; i < n; ++i) {
        engine::Transform* p = bowArrowPlacements[i].Get();
        if (p != nullptr && p->childCount() > 0)
            p->GetChild(0).SetLocalPosition(_bowArrowPlacementAwakeLocal[i] - glm::vec3(0, 0, 1) * a);
    }
    const float angle = bowRotationJointMin + (bowRotationJointMax - bowRotationJointMin) * a;
    const glm::quat limb = glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1));
    for (auto& joint : bowRotationJoints)
        if (engine::Transform* j = joint.Get()) j->SetLocalRotation(limb);
}

}  // namespace Weapon
