#pragma once
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Config {

/// The weapon looks: index 0 the default look, index 1 the animated custom look.
class WeaponSkinConfig {
public:
    PRIMAL_TYPE_NAME(WeaponSkinConfig);
    static constexpr int rainbowMaterialIndex = 1;

    std::vector<engine::Material> skins;
    /// The custom look's animation speed factor ("_TimeScaleMult" of its shader): 1 / time scale, so
    /// it keeps its real-time speed in slow motion.
    float timeScaleMult = 1;

    /// A time scale of 0 keeps the previous factor.
    void OnTimeScaleChanged(float timeScale);
    /// The skin at the index clamped to the list; null when there are none.
    const engine::Material* Skin(int index) const;

    static void Describe(engine::Fields& f);
};

}  // namespace Config
