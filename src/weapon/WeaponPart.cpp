/*
 * Moves one part variant between hidden, flying in, resting and tumbling off. Adoption by a weapon
 * records the rest pose, and every later motion starts from or returns to it. The _isPartActive
 * flag records the intended state while the object's active state is what is visible, so a variant
 * dropping off is still visible but already counts as gone.
 */
#include "src/weapon/WeaponPart.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "src/weapon/WeaponRoot.h"

namespace Weapon {

void WeaponPart::Describe(engine::Fields& f) { f.Field("weaponPartType", &WeaponPart::weaponPartType); }

bool WeaponPart::isPartActive() const { return gameObject().activeSelf(); }

void WeaponPart::SetWeaponRoot(WeaponRoot& weapon) {
    // A part adopted a second time first leaves its previous weapon, otherwise it would react to
    // the shots of both.
    if (WeaponRoot* previous = weaponRoot.Get()) previous->OnWeaponFired.Remove(this, &WeaponPart::OnWeaponFired);
    weaponRoot = &weapon;
    weapon.OnWeaponFired.Add(this, &WeaponPart::OnWeaponFired);
    RecordRestPose();
    _isPartActive = gameObject().activeSelf();
}

void WeaponPart::OnWeaponFired(glm::vec3) {}
void WeaponPart::ActivateWithAnimation() {}

void WeaponPart::ActivatePart() { gameObject().SetActive(true); }
void WeaponPart::DisablePart() { gameObject().SetActive(false); }

void WeaponPart::OnDestroy() {
    if (WeaponRoot* weapon = weaponRoot.Get()) weapon->OnWeaponFired.Remove(this, &WeaponPart::OnWeaponFired);
}

engine::TweenSystem& WeaponPart::tweens() const { return world().GetSystem<engine::TweenSystem>(); }

void WeaponPart::RecordRestPose() {
    _awakePos = transform().localPosition();
    _awakeRot = transform().localRotation();
    _hasRestPose = true;
}

void WeaponPart::ShowAtRest() {
    // A part that was never adopted takes its present pose as rest; without this it would jump to
    // the zero defaults.
    if (!_hasRestPose) RecordRestPose();
    tweens().Kill(transform());
    transform().SetLocalPosition(_awakePos);
    transform().SetLocalRotation(_awakeRot);
    _isPartActive = true;
    gameObject().SetActive(true);
}

void WeaponPart::FlyIn(const glm::vec3& offset) {
    // Both conditions are needed: a variant still tumbling off is visible but has a false flag, so
    // it is caught here and flown in again.
    if (_isPartActive && gameObject().activeSelf()) return;
    ShowAtRest();
    transform().SetLocalPosition(_awakePos + offset);
    tweens().LocalMove(transform(), _awakePos, kFlyInDuration).SetUpdate(true);
}

void WeaponPart::DropOff(bool straightDown, engine::ParticleSystem* disableParticle) {
    // A part that is hidden or already leaving is switched off at once, which cuts short a drop in
    // progress.
    if (!_isPartActive || !gameObject().activeSelf()) {
        _isPartActive = false;
        gameObject().SetActive(false);
        return;
    }
    _isPartActive = false;
    if (disableParticle != nullptr) disableParticle->Play();
    engine::Transform& t = transform();
    engine::TweenSystem& tw = tweens();
    tw.Kill(t);
    // Back to rest first, so a part hidden mid fly-in comes back from the right place.
    _dropPose = TransformHolder::Capture(t);
    _dropPose.localPos = _awakePos;
    _dropPose.localRot = _awakeRot;
    // Position and right axis are read once in world space, because the tumble below turns the
    // part and would bend the path.
    const glm::vec3 p = t.position();
    const glm::vec3 r = t.right();
    // Two loops fill the whole drop: 2 x 0.375 = 0.75 s straight down, 2 x 0.5 = 1 s sideways.
    const float loop = straightDown ? 0.375f : 0.5f;
    tw.Rotate(t, glm::vec3(45, 45, 0), loop).SetLoops(2, engine::LoopType::Incremental).SetEase(engine::Ease::Linear).SetUpdate(true);
    engine::Tween last;
    if (straightDown) {
        last = tw.MoveY(t, p.y - 1, 0.75f).SetEase(engine::Ease::InSine).SetUpdate(true);
    } else {
        tw.MoveX(t, p.x + r.x, 1).SetEase(engine::Ease::Linear).SetUpdate(true);
        // With a level right axis (r.y = 0) the part rises about 0.43 in 0.35 s, then falls to 1
        // below its start by 1 s.
        tw.MoveY(t, p.y + (1 - r.y) / 3 + 0.1f, 0.35f).SetEase(engine::Ease::OutSine).SetUpdate(true);
        tw.MoveY(t, p.y + r.y - 1, 0.65f).SetDelay(0.35f).SetEase(engine::Ease::InSine).SetUpdate(true);
        last = tw.MoveZ(t, p.z + r.z, 1).SetEase(engine::Ease::Linear).SetUpdate(true);
    }
    last.OnComplete([this] {
        _dropPose.ApplyLocal(transform());
        // Checked again at the end, so a variant shown anew in the meantime is not hidden.
        if (!_isPartActive) gameObject().SetActive(false);
    });
}

}  // namespace Weapon
