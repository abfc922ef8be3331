/*
 * Fires two barrels in turn and animates each one's recoil and shell change. The weapon's Fire
 * launches from the right or left barrel according to a counter that flips after each shot, then
 * starts that barrel's DoFireAnim. A reload reaches both shell animations through OnReloadStart,
 * which Start subscribes to and OnDestroy releases. Both animation components store rest poses in
 * Awake and return to them before a new animation, so interrupted tweens leave no lasting offset.
 */
#include "src/weapon/kinds/DoubleShotgunRoot.h"

#include <algorithm>
#include <span>

#include <glm/geometric.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/weapon/Magazine.h"
#include "src/weapon/Muzzle.h"
#include "src/weapon/projectile/IProjectileHandler.h"

namespace Weapon {

// ---- one barrel ----

void DoubleShotgunAnimation::Describe(engine::Fields& f) {
    f.Field("recoil", &DoubleShotgunAnimation::recoil);
    f.Field("muzzleParticle", &DoubleShotgunAnimation::muzzleParticle);
}

void DoubleShotgunAnimation::Awake() {
    _awakeLocalPosition = transform().localPosition();
    _awakeLocalRotation = transform().localRotation();
}

void DoubleShotgunAnimation::DoFireAnim() {
    ++_fireAnimCount;
    if (engine::ParticleSystem* p = muzzleParticle.Get()) p->Play();
    engine::TweenSystem& tw = world().GetSystem<engine::TweenSystem>();
    engine::Transform& t = transform();
    // Running tweens are killed before the pose is reset, or they would go on moving the barrel.
    // Without the reset, a shot during recoil would start from the displaced pose and the offsets
    // would add up.
    tw.Kill(t);
    t.SetLocalPosition(_awakeLocalPosition);
    t.SetLocalRotation(_awakeLocalRotation);
    tw.PunchPosition(t, recoil.directionalKnockBack, recoil.directionalKnockBackDuration, recoil.directionalKnockBackVibrato,
                     recoil.directionalKnockBackElasticity)
        .SetEase(recoil.directionalKnockBackEase);
    // The kick is added to the current rotation, and the recovery then targets the stored rest
    // rotation. It starts only on completion, so the two rotations never compete.
    tw.LocalRotate(t, recoil.rotationalKnockBack, recoil.rotationalKnockBackDuration, engine::RotateMode::LocalAxisAdd)
        .SetEase(recoil.rotationalKnockBackEase)
        .OnComplete([this] {
            world()
                .GetSystem<engine::TweenSystem>()
                .LocalRotate(transform(), _awakeLocalRotation, recoil.rotationalRecoveryDuration)
                .SetEase(recoil.rotationalRecoveryEase);
        });
}

// ---- shells ----

void DoubleShotgunReloadAnimation::Describe(engine::Fields& f) {
    f.Field("magazines", &DoubleShotgunReloadAnimation::magazines);
}

void DoubleShotgunReloadAnimation::Awake() {
    _shellDefaultPosArray.clear();
    for (auto& ref : magazines) {
        std::vector<glm::vec3> shells;
        if (Magazine* m = ref.Get())
            for (int i = 0; i < m->transform().childCount(); ++i) shells.push_back(m->transform().GetChild(i).localPosition());
        // An empty list is stored even for a missing magazine, so that index m matches in both
        // lists.
        _shellDefaultPosArray.push_back(std::move(shells));
    }
}

void DoubleShotgunReloadAnimation::ResetShells() {
    // The routine has to stop first, because it could otherwise start new tweens on shells that
    // were just put back.
    if (!_routine.IsNull()) StopRoutine(_routine);
    _routine = {};
    engine::TweenSystem& tw = world().GetSystem<engine::TweenSystem>();
    for (std::size_t m = 0; m < magazines.size() && m < _shellDefaultPosArray.size(); ++m) {
        Magazine* mag = magazines[m].Get();
        if (mag == nullptr) continue;
        // Both limits matter: children may have been added or removed since Awake, and only those
        // with a stored position can be restored.
        for (int i = 0; i < mag->transform().childCount() && i < static_cast<int>(_shellDefaultPosArray[m].size()); ++i) {
            engine::Transform& shell = mag->transform().GetChild(i);
            tw.Kill(shell);
            shell.SetLocalPosition(_shellDefaultPosArray[m][static_cast<std::size_t>(i)]);
            shell.SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
}

void DoubleShotgunReloadAnimation::DoReloadAnim() {
    ResetShells();
    // An inactive barrel gets its shells put back but plays nothing.
    if (!gameObject().activeInHierarchy()) return;
    _routine = StartRoutine(ShellRoutine());
    // A final reset 2.1 seconds after the start. The new shells begin at 1.4 seconds and shell i
    // needs 0.1 * i + 0.35 more, so four shells are done by 2.05, while a fifth would be cut short
    // at 2.1.
    world().GetSystem<engine::TweenSystem>().DelayedCall(2.1f, [this] { ResetShells(); }, true).SetTarget(*this);
}

// Plays in real time: the old shells leave at 0.7 seconds, and from 1.4 seconds new ones slide in
// from behind. Stopping the routine does not stop tweens it has already started, which is why
// ResetShells kills those separately.
engine::Routine DoubleShotgunReloadAnimation::ShellRoutine() {
    co_await engine::WaitForSecondsRealtime{0.7f};
    // The magazine is looked up after the wait, so the one active at that moment is animated. The
    // list size serves as the mark for none found.
    std::size_t active = magazines.size();
    for (std::size_t m = 0; m < magazines.size(); ++m)
        if (magazines[m] && magazines[m]->gameObject().activeSelf()) {
            active = m;
            break;
        }
    if (active == magazines.size()) co_return;
    engine::Transform& mag = magazines[active]->transform();
    engine::TweenSystem& tw = world().GetSystem<engine::TweenSystem>();
    for (int i = 0; i < mag.childCount(); ++i) {
        engine::Transform& shell = mag.GetChild(i);
        // Each shell first slides back for 0.15 seconds; the fall, the outward flight and the
        // tumble are delayed by the same 0.15 so that they begin once it is out.
        tw.LocalMoveZ(shell, -1, 0.15f).SetRelative().SetEase(engine::Ease::OutQuad).SetUpdate(true);
        glm::vec3 out = shell.position() - mag.position();
        // A shell at the magazine's own position has no outward direction, and normalizing a zero
        // vector would give invalid numbers, so it leaves along x.
        out = glm::dot(out, out) > 1e-12f ? glm::normalize(out) : glm::vec3(1, 0, 0);
        tw.MoveY(shell, -1, 0.15f).SetRelative().SetDelay(0.15f).SetEase(engine::Ease::InSine).SetUpdate(true);
        tw.Move(shell, out, 0.15f).SetRelative().SetDelay(0.15f).SetEase(engine::Ease::InSine).SetUpdate(true);
        tw.LocalRotate(shell, glm::vec3(60, 60, 60), 0.15f, engine::RotateMode::LocalAxisAdd)
            .SetDelay(0.15f)
            .SetEase(engine::Ease::Linear)
            .SetUpdate(true);
    }
    // The first 0.3 covers the slide and the flight, and the other 0.4 is a pause before the new
    // shells appear.
    co_await engine::WaitForSecondsRealtime{0.3f + 0.4f};
    if (active >= _shellDefaultPosArray.size()) co_return;
    const auto& rest = _shellDefaultPosArray[active];
    for (int i = 0; i < mag.childCount() && i < static_cast<int>(rest.size()); ++i) {
        engine::Transform& shell = mag.GetChild(i);
        tw.Kill(shell);
        shell.SetLocalRotation(glm::quat(1, 0, 0, 0));
        // The same objects serve as the new shells: they are moved 5 units behind their rest
        // position and slide in one after another, 0.1 seconds apart.
        shell.SetLocalPosition(rest[static_cast<std::size_t>(i)] - glm::vec3(0, 0, 5));
        tw.LocalMove(shell, rest[static_cast<std::size_t>(i)], 0.35f)
            .SetDelay(0.1f * static_cast<float>(i))
            .SetEase(engine::Ease::OutQuad)
            .SetUpdate(true);
    }
}

// ---- the weapon ----

void DoubleShotgunRoot::Describe(engine::Fields& f) {
    WeaponRoot::Describe(f);
    f.Field("leftShotgun", &DoubleShotgunRoot::leftShotgun);
    f.Field("rightShotgun", &DoubleShotgunRoot::rightShotgun);
    f.Field("shotgunLeftReloadAnim", &DoubleShotgunRoot::shotgunLeftReloadAnim);
    f.Field("shotgunRightReloadAnim", &DoubleShotgunRoot::shotgunRightReloadAnim);
    f.Field("leftMuzzles", &DoubleShotgunRoot::leftMuzzles);
}

DoubleShotgunRoot::DoubleShotgunRoot(const DoubleShotgunRoot& other)
    : WeaponRoot(other),
      leftShotgun(other.leftShotgun),
      rightShotgun(other.rightShotgun),
      shotgunLeftReloadAnim(other.shotgunLeftReloadAnim),
      shotgunRightReloadAnim(other.shotgunRightReloadAnim),
      leftMuzzles(other.leftMuzzles) {}

void DoubleShotgunRoot::Start() {
    WeaponRoot::Start();
    // The flag keeps a repeated Start from subscribing twice, and lets OnDestroy skip the removal
    // if Start never ran.
    if (!_subscribed) OnReloadStart.Add(this, &DoubleShotgunRoot::StartReloadAnims);
    _subscribed = true;
}

void DoubleShotgunRoot::OnDestroy() {
    if (_subscribed) OnReloadStart.Remove(this, &DoubleShotgunRoot::StartReloadAnims);
    _subscribed = false;
}

void DoubleShotgunRoot::StartReloadAnims() {
    if (auto* left = shotgunLeftReloadAnim.Get()) left->DoReloadAnim();
    if (auto* right = shotgunRightReloadAnim.Get()) right->DoReloadAnim();
}

void DoubleShotgunRoot::Fire(glm::vec3 point) {
    if (RefusesShot()) return;
    _holdTime = 0;
    BeginShot(true);
    SnapToRest();
    if (isCurrentProjectileRocket()) {
        LaunchRocket(point);
    } else if (_fireCount == 0) {
        LaunchNormal(point);
        if (auto* right = rightShotgun.Get()) right->DoFireAnim();
    } else {
        const int level = std::max(0, activatedWeaponParts[static_cast<std::size_t>(WeaponPartType::MUZZLE)]);
        // Collects the left muzzle points for the current muzzle level anew for each shot, leaving
        // out empty references. If the level has no entry or no usable points, the shot goes
        // through the normal launch, though the left barrel still plays its recoil.
        _leftBuffer.clear();
        if (level < static_cast<int>(leftMuzzles.size()))
            if (Muzzle* muzzle = leftMuzzles[static_cast<std::size_t>(level)].Get())
                for (auto& p : muzzle->muzzles)
                    if (p) _leftBuffer.push_back(p.Get());
        if (_leftBuffer.empty()) {
            LaunchNormal(point);
        } else if (_projectileHandler != nullptr) {
            _projectileHandler->FireAt(std::span<engine::Transform* const>(_leftBuffer.data(), _leftBuffer.size()), point,
                                       projectileArgs);
        } else {
            LaunchNormal(point);  // reports the missing handler
        }
        if (auto* left = leftShotgun.Get()) left->DoFireAnim();
    }
    // Rockets flip the turn as well: one fired on the right barrel's turn makes the next normal
    // shot come from the left.
    _fireCount = (_fireCount + 1) % 2;
    if (_gameSignals != nullptr) _gameSignals->OnPlayerWeaponFired.Invoke();
    // A knock-back duration of zero means the weapon as a whole does not recoil; the barrel's own
    // animation has already been started.
    if (weaponStats.directionalKnockBackDuration != 0) PlayRecoil(false);
    OnWeaponFired.Invoke(point);
    AfterShot(_timing);
}

}  // namespace Weapon
