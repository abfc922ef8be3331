#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/serial/Fields.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/WeaponRoot.h"

namespace Weapon {

/// Shows a weapon object with chosen part levels when it starts (display scenes, previews): one level
/// per part type, in WeaponPartType order; no projectile handler or config is needed.
class WeaponShowcase : public engine::Component {
public:
    PRIMAL_COMPONENT(WeaponShowcase);
    static void Describe(engine::Fields& f) { f.Field("partLevels", &WeaponShowcase::partLevels); }

    std::array<int, WeaponRoot::kPartTypeCount> partLevels{-1, 0, 0, 0, 0};

    void Start() override {
        auto* weapon = gameObject().GetComponentInChildren<WeaponRoot>(true);
        if (weapon == nullptr) return;
        for (int t = 0; t < WeaponRoot::kPartTypeCount; ++t)
            weapon->ActivatePart(static_cast<WeaponPartType>(t), partLevels[static_cast<std::size_t>(t)], false);
    }
};

}  // namespace Weapon
