/*
 * Swaps the materials of a weapon's renderers between the look they woke with and a configured
 * skin. Awake fills the renderer list if needed and saves the materials, so it has to run before
 * SetSkin changes them, or the authored look could not be put back. Enabling and disabling only
 * control whether time scale changes are passed on to the configuration.
 */
#include "src/weapon/WeaponSkinSetter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/serial/Fields.h"
#include "engine/serial/LoadAids.h"
#include "src/weapon/WeaponSkinConfig.h"

namespace Weapon {

void DefaultWeaponSkinSetter::Describe(engine::Fields& f) {
    WeaponSkinSetter::Describe(f);
    f.Field("renderers", &DefaultWeaponSkinSetter::renderers);
}

void DefaultWeaponSkinSetter::InjectDependencies(engine::di::Container& container) {
    container.Call(this, &DefaultWeaponSkinSetter::Init);
}

void DefaultWeaponSkinSetter::Init(Config::WeaponSkinConfig* weaponSkinConfig) { _weaponSkinConfig = weaponSkinConfig; }

// Does nothing once the list has entries, so Awake can call it again at no cost.
void DefaultWeaponSkinSetter::OnAfterLoad() {
    if (!renderers.empty()) return;
    engine::FillFromChildrenIfEmpty(renderers, gameObject(), true);
    std::erase_if(renderers, [](const engine::Ref<engine::MeshRenderer>& r) {
        return r.Get() == nullptr || r->gameObject().name.find("Shell") != std::string::npos;
    });
}

void DefaultWeaponSkinSetter::Awake() {
    OnAfterLoad();
    _authored.clear();
    for (auto& ref : renderers) {
        std::vector<engine::Material> materials;
        if (engine::MeshRenderer* renderer = ref.Get()) {
            materials.push_back(renderer->material);
            for (auto& part : renderer->parts) materials.push_back(part.material);
        }
        // A missing renderer still adds an empty list, which keeps _authored and renderers
        // parallel by index.
        _authored.push_back(std::move(materials));
    }
}

void DefaultWeaponSkinSetter::SetSkin(int index) {
    if (_weaponSkinConfig == nullptr || _weaponSkinConfig->skins.empty()) return;
    // With two skins, index 5 becomes 1 and a negative index becomes 0, the authored look.
    _currentSkin = std::clamp(index, 0, static_cast<int>(_weaponSkinConfig->skins.size()) - 1);
    const engine::Material* skin = _weaponSkinConfig->Skin(_currentSkin);
    for (std::size_t r = 0; r < renderers.size(); ++r) {
        engine::MeshRenderer* renderer = renderers[r].Get();
        if (renderer == nullptr) continue;
        // Slot 0 holds the renderer's own material and slot p + 1 that of part p, so two parts
        // need three saved entries. On any other count the configured skin 0 is used, and no index
        // runs past the saved list.
        const bool authored = _currentSkin == 0 && r < _authored.size() && _authored[r].size() == renderer->parts.size() + 1;
        renderer->material = authored ? _authored[r][0] : *skin;
        for (std::size_t p = 0; p < renderer->parts.size(); ++p)
            renderer->parts[p].material = authored ? _authored[r][p + 1] : *skin;
    }
}

void DefaultWeaponSkinSetter::OnEnable() {
    if (_subscribed) return;
    world().time.onTimeScaleChanged.Add(this, &DefaultWeaponSkinSetter::OnTimeScaleChanged);
    _subscribed = true;
}

void DefaultWeaponSkinSetter::OnDisable() {
    if (!_subscribed) return;
    world().time.onTimeScaleChanged.Remove(this, &DefaultWeaponSkinSetter::OnTimeScaleChanged);
    _subscribed = false;
}

void DefaultWeaponSkinSetter::OnTimeScaleChanged(float timeScale) {
    if (_weaponSkinConfig != nullptr) _weaponSkinConfig->OnTimeScaleChanged(timeScale);
}

}  // namespace Weapon
