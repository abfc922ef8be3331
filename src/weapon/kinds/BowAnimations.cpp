/*
 * Animates a bow's quiver arrows and its drawing hand from the events of the bow's weapon root. In
 * the quiver, a running index marks the next arrow to take: each shot nocks the following arrows,
 * a reload flies the whole set back in, and its end resets the index and nocks again. Awake
 * records the arrows' rest poses, which every later restore relies on. The hand part works on its
 * own, easing an IK target toward the string each frame and pausing briefly after a shot.
 */
#include "src/weapon/kinds/BowAnimations.h"

#include <algorithm>

#include "engine/anim/LimbIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/weapon/kinds/BowWeaponRoot.h"

namespace Weapon {

// ---- quiver ----

void BowArrowAnimation::Describe(engine::Fields& f) {
    f.Field("weaponRoot", &BowArrowAnimation::weaponRoot);
    f.Field("arrows", &BowArrowAnimation::arrows);
    f.Field("arrowAlignPoint", &BowArrowAnimation::arrowAlignPoint);
}

void BowArrowAnimation::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &BowArrowAnimation::Init);
}

void BowArrowAnimation::Init(Signals::GameSignals& gameSignals) {
    // A second injection returns here, so the handlers are not added twice.
    if (_gameSignals != nullptr) return;
    _gameSignals = &gameSignals;
    gameSignals.OnPlayerWeaponUpgraded.Add(this, &BowArrowAnimation::HandleWeaponUpgraded);
    if (BowWeaponRoot* bow = weaponRoot.Get()) bow->OnReloadStart.Add(this, &BowArrowAnimation::HandleReloadStart);
}

void BowArrowAnimation::Awake() {
    if (!weaponRoot) weaponRoot = gameObject().GetComponentInParent<BowWeaponRoot>(true);
    _arrowsLocalPos.clear();
    _arrowsLocalRot.clear();
    for (auto& a : arrows) {
        // Empty slots get a placeholder pose so that both pose lists keep the indices of arrows.
        _arrowsLocalPos.push_back(a ? a->localPosition() : glm::vec3(0));
        _arrowsLocalRot.push_back(a ? a->localRotation() : glm::quat(1, 0, 0, 0));
    }
    HideNockPoints();
    if (BowWeaponRoot* bow = weaponRoot.Get(); bow != nullptr && !_listening) {
        bow->OnWeaponFired.Add(this, &BowArrowAnimation::HandleWeaponFired);
        bow->OnReloaded.Add(this, &BowArrowAnimation::HandleReloaded);
        _listening = true;
    }
}

// The bow and the signals can outlive this component, so its handlers are taken off both.
void BowArrowAnimation::OnDestroy() {
    if (BowWeaponRoot* bow = weaponRoot.Get()) {
        bow->OnWeaponFired.Remove(this, &BowArrowAnimation::HandleWeaponFired);
        bow->OnReloaded.Remove(this, &BowArrowAnimation::HandleReloaded);
        bow->OnReloadStart.Remove(this, &BowArrowAnimation::HandleReloadStart);
    }
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponUpgraded.Remove(this, &BowArrowAnimation::HandleWeaponUpgraded);
}

// Counts arrows, not shots: a magazine of 6 with 2 projectiles per shot needs 12. Launcher rockets
// are left out.
int BowArrowAnimation::QuiverCount() const {
    const BowWeaponRoot* bow = weaponRoot.Get();
    return bow == nullptr ? 0 : bow->weaponStats.baseMagazineCapacity * bow->projectileArgs.projectileAmount;
}

void BowArrowAnimation::HideNockPoints() {
    for (auto& p : arrowAlignPoint)
        if (p) p->SetActive(false);
}

void BowArrowAnimation::RestoreArrows() {
    world().GetSystem<engine::TweenSystem>();
    const int q = QuiverCount();
    for (std::size_t i = 0; i < arrows.size() && i < _arrowsLocalPos.size(); ++i) {
        engine::Transform* a = arrows[i].Get();
        if (a == nullptr) continue;
        // Running tweens must end first, or they would go on moving the arrow away from the rest
        // pose set below.
        world().GetSystem<engine::TweenSystem>().Kill(*a);
        a->SetLocalPosition(_arrowsLocalPos[i]);
        a->SetLocalRotation(_arrowsLocalRot[i]);
        a->gameObject().SetActive(static_cast<int>(i) < q);
    }
}

void BowArrowAnimation::Nock() {
    BowWeaponRoot* bow = weaponRoot.Get();
    if (bow == nullptr) return;
    const int amount = bow->projectileArgs.projectileAmount;
    const int n = static_cast<int>(arrows.size());
    const int c = _nextArrowIndex;
    // Advances even when there are no arrows to show, and may pass the end of the list. With 6
    // arrows, index 4 and amount 3, the clamps below give arrows 4 and 5 and the index becomes 7;
    // the next call then moves none.
    _nextArrowIndex += amount;
    if (n == 0) return;
    engine::TweenSystem& tw = world().GetSystem<engine::TweenSystem>();
    const int from = std::clamp(c, 0, n);
    const int to = std::clamp(c + amount, 0, n);
    for (int i = from; i < to; ++i) {
        engine::Transform* arrow = arrows[static_cast<std::size_t>(i)].Get();
        if (arrow == nullptr) continue;
        // The first 0.2 seconds slide the arrow out along its local z axis; the tweens to the nock
        // point wait for that to finish.
        tw.LocalMoveZ(*arrow, 1, 0.2f).SetRelative().SetEase(engine::Ease::Linear);
        engine::GameObject* nock =
            arrowAlignPoint.empty() ? nullptr : arrowAlignPoint[static_cast<std::size_t>(_nextNockPoint++) % arrowAlignPoint.size()].Get();
        if (nock != nullptr) {
            tw.Move(*arrow, nock->transform().position(), 0.2f).SetDelay(0.2f).OnComplete([nock] { nock->SetActive(true); });
            tw.Rotate(*arrow, nock->transform().rotation(), 0.2f).SetDelay(0.2f);
        }
        engine::GameObject* go = &arrow->gameObject();
        // 0.4 is the slide plus the move, so the quiver arrow disappears as the nock point's
        // object appears in its place. Without a nock point it just slides out and is hidden.
        tw.DelayedCall(0.4f, [go] { go->SetActive(false); }).SetTarget(*go);
    }
}

void BowArrowAnimation::HandleWeaponFired(glm::vec3) {
    HideNockPoints();
    BowWeaponRoot* bow = weaponRoot.Get();
    // Nothing is nocked before a rocket, and after the last shot HandleReloaded does the nocking
    // instead.
    if (bow == nullptr || bow->isNextProjectileRocket() || bow->shouldReload() || bow->isReloading()) return;
    Nock();
}

void BowArrowAnimation::HandleReloadStart() {
    RestoreArrows();
    const int q = QuiverCount();
    // An empty quiver has nothing to animate and would divide by zero below.
    if (q <= 0) return;
    engine::TweenSystem& tw = world().GetSystem<engine::TweenSystem>();
    // Scales the timing to the arrow count. For 6 arrows s is 0.333, so each flight lasts 0.533
    // seconds, starts are 0.133 apart, and the last arrow lands at 1.2.
    const float s = 2.f / static_cast<float>(q);
    for (int j = 0; j < q && j < static_cast<int>(arrows.size()); ++j) {
        engine::Transform* a = arrows[static_cast<std::size_t>(j)].Get();
        if (a == nullptr) continue;
        const glm::vec3 rest = _arrowsLocalPos[static_cast<std::size_t>(j)];
        a->SetLocalPosition(rest + glm::vec3(0, -10, 10));
        a->SetLocalRotation(glm::quat(1, 0, 0, 0));
        const float d = 1.6f * s;
        const float delay = 0.4f * s * static_cast<float>(j);
        tw.LocalMoveX(*a, rest.x, d).SetDelay(delay).SetEase(engine::Ease::Linear);
        tw.LocalMoveZ(*a, rest.z, d).SetDelay(delay).SetEase(engine::Ease::Linear);
        // Height is split into two halves to form an arc: from 10 below rest up to 3 above it,
        // then down to rest, while z moves evenly.
        tw.LocalMoveY(*a, rest.y + 3, d / 2).SetDelay(delay).SetEase(engine::Ease::OutSine);
        tw.LocalMoveY(*a, rest.y, d / 2).SetDelay(delay + d / 2).SetEase(engine::Ease::InSine);
        tw.LocalRotate(*a, _arrowsLocalRot[static_cast<std::size_t>(j)], d).SetDelay(delay).SetEase(engine::Ease::Linear);
    }
}

void BowArrowAnimation::HandleReloaded() {
    _nextArrowIndex = 0;
    // Must come before Nock, because it kills arrow tweens and would cancel the ones Nock starts.
    // It also snaps home any arrow still in flight.
    RestoreArrows();
    Nock();
}

void BowArrowAnimation::HandleWeaponUpgraded() {
    BowWeaponRoot* bow = weaponRoot.Get();
    if (bow == nullptr) return;
    // Shows the quiver at its current size first; the arrows below the new index are then hidden
    // again.
    RestoreArrows();
    _nextArrowIndex = bow->projectileArgs.projectileAmount + bow->weaponFiredAmount();
    for (int i = 0; i < _nextArrowIndex && i < static_cast<int>(arrows.size()); ++i)
        if (engine::Transform* a = arrows[static_cast<std::size_t>(i)].Get()) a->gameObject().SetActive(false);
}

// ---- hand ----

void BowHandAnimation::Describe(engine::Fields& f) {
    f.Field("drawStringTransform", &BowHandAnimation::drawStringTransform);
    f.Field("weaponRoot", &BowHandAnimation::weaponRoot);
    f.Field("limbIK", &BowHandAnimation::limbIK);
    f.Field("localHandOffset", &BowHandAnimation::localHandOffset);
}

void BowHandAnimation::Awake() {
    if (!weaponRoot) weaponRoot = gameObject().GetComponentInParent<BowWeaponRoot>(true);
    if (BowWeaponRoot* bow = weaponRoot.Get(); bow != nullptr && !_listening) {
        bow->OnWeaponFired.Add(this, &BowHandAnimation::HandleWeaponFired);
        _listening = true;
    }
}

void BowHandAnimation::OnDestroy() {
    if (BowWeaponRoot* bow = weaponRoot.Get()) bow->OnWeaponFired.Remove(this, &BowHandAnimation::HandleWeaponFired);
}

// Holds the hand still for 0.2 seconds of real time, whatever the time scale.
void BowHandAnimation::HandleWeaponFired(glm::vec3) { _resumeAt = time().unscaledTime + 0.2; }

void BowHandAnimation::Update() {
    if (_resumeAt >= 0 && time().unscaledTime < _resumeAt) return;
    engine::LimbIK* ik = limbIK.Get();
    engine::Transform* string = drawStringTransform.Get();
    if (ik == nullptr || string == nullptr || !ik->target) return;
    engine::Transform& target = *ik->target;
    const glm::vec3 goal = string->TransformPoint(localHandOffset);
    // Closes a share of the remaining gap each frame, about 14% at 60 frames per second. The clamp
    // stops a frame longer than about 0.12 seconds from overshooting the goal.
    const float factor = std::clamp(time().unscaledDeltaTime * 8.5f, 0.f, 1.f);
    target.SetPosition(target.position() + (goal - target.position()) * factor);
}

}  // namespace Weapon
