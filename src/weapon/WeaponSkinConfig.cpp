/*
 * Turns the time scale into a shader speed factor, so 0.5 gives 2, and looks skins up by clamped
 * index; only the skin list is described as content.
 */
#include "src/weapon/WeaponSkinConfig.h"

#include <algorithm>

#include "engine/serial/Fields.h"

namespace Config {

void WeaponSkinConfig::OnTimeScaleChanged(float timeScale) {
    if (timeScale != 0) timeScaleMult = 1 / timeScale;
}

const engine::Material* WeaponSkinConfig::Skin(int index) const {
    if (skins.empty()) return nullptr;
    return &skins[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(skins.size()) - 1))];
}

void WeaponSkinConfig::Describe(engine::Fields& f) { f.Field("skins", &WeaponSkinConfig::skins); }

}  // namespace Config
