/*
 * Shows the charge of the ChargeWeaponRoot found above it through spinners, bars and handles.
 * LateUpdate turns charge time into a fraction of the maximum and derives all three gauges from
 * it; for the spinners it only eases a speed, which SpinEffect then applies as rotation in its own
 * Update.
 */
#include "src/weapon/kinds/ChargeWeaponVisuals.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/Fields.h"
#include "src/weapon/kinds/ChargeWeaponRoot.h"

namespace Weapon {

void SpinEffect::Describe(engine::Fields& f) { f.Field("rotationSpeed", &SpinEffect::rotationSpeed); }

void SpinEffect::Update() {
    const glm::vec3 step = rotationSpeed * time().deltaTime;
    // Multiplying on the right turns about the object's own axes. At 90 degrees per second, a 0.02
    // second frame adds 1.8 degrees.
    transform().SetLocalRotation(transform().localRotation() * glm::quat(glm::radians(step)));
}

void ChargeWeaponVisuals::Describe(engine::Fields& f) {
    f.Field("chargeBars", &ChargeWeaponVisuals::chargeBars);
    f.Field("handles", &ChargeWeaponVisuals::handles);
    f.Field("spinEffects", &ChargeWeaponVisuals::spinEffects);
    f.Field("minRot", &ChargeWeaponVisuals::minRot);
    f.Field("maxRot", &ChargeWeaponVisuals::maxRot);
}

void ChargeWeaponVisuals::Awake() { _chargeWeaponRoot = gameObject().GetComponentInParent<ChargeWeaponRoot>(true); }

void ChargeWeaponVisuals::LateUpdate() {
    const ChargeWeaponRoot* gun = _chargeWeaponRoot.Get();
    if (gun == nullptr) return;
    const float f = gun->chargeTime() / gun->maxChargeTime;
    const float f01 = std::clamp(f, 0.f, 1.f);
    const bool rocket = gun->isNextProjectileRocket();
    const float dt = time().deltaTime;
    const glm::vec3 goal = glm::vec3(0, 0, 1) * (minRot + (maxRot - minRot) * f01);
    // Below a tenth of the charge the speed follows more slowly, so spinners wind down gently
    // after a shot.
    const float factor = std::clamp(dt * (f < 0.1f ? 2.5f : 5.5f), 0.f, 1.f);
    for (auto& ref : spinEffects)
        if (SpinEffect* spin = ref.Get(); spin != nullptr && spin->isActiveAndEnabled())
            spin->rotationSpeed += (goal - spin->rotationSpeed) * factor;
    // Bar i lights once the charge covers i + 1 equal shares: with four bars, half charge gives 1
    // and lights bars 0 and 1. Zero charge or a rocket gives -1, which lights none.
    const float lit = rocket ? -1.f : f * static_cast<float>(chargeBars.size()) - 1;
    for (std::size_t i = 0; i < chargeBars.size(); ++i)
        if (engine::GameObject* bar = chargeBars[i].Get()) bar->SetActive(lit >= static_cast<float>(i));
    const float angle = rocket ? 0.f : -110.f * f01;
    for (auto& ref : handles)
        if (engine::Transform* h = ref.Get()) h->SetLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(1, 0, 0)));
}

}  // namespace Weapon
