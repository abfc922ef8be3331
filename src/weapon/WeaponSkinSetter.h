#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/graphics/Material.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class MeshRenderer;
}  // namespace engine
namespace Config {
class WeaponSkinConfig;
}

namespace Weapon {

/// Puts a look on a weapon; the gun controller picks the index from the skin preference.
class WeaponSkinSetter : public engine::Component {
public:
    PRIMAL_COMPONENT(WeaponSkinSetter);
    static void Describe(engine::Fields&) {}
    virtual void SetSkin(int index) { (void)index; }
};

/// Sets the listed renderers to a skin of the skin configuration: index 0 is the weapon's own authored
/// look (each template keeps its colours), any other index the configuration's skin at that index
/// (clamped). While enabled it keeps the custom look's speed factor in step with the time scale.
class DefaultWeaponSkinSetter : public WeaponSkinSetter, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(DefaultWeaponSkinSetter);
    static void Describe(engine::Fields& f);

    DefaultWeaponSkinSetter() = default;
    DefaultWeaponSkinSetter(const DefaultWeaponSkinSetter& other)
        : WeaponSkinSetter(other), engine::di::IInjectable(other), renderers(other.renderers) {}

    /// The renderers that take the skin; every renderer below when empty, except those whose object
    /// name contains "Shell".
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;

    void InjectDependencies(engine::di::Container& container) override;
    /// The configuration may be absent: the weapon then keeps its look.
    void Init(Config::WeaponSkinConfig* weaponSkinConfig);

    void SetSkin(int index) override;
    int currentSkin() const { return _currentSkin; }

    void OnAfterLoad();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTimeScaleChanged(float timeScale);

private:
    Config::WeaponSkinConfig* _weaponSkinConfig = nullptr;
    int _currentSkin = -1;
    bool _subscribed = false;
    /// The authored materials of each renderer (its own, then its parts'), taken when it wakes.
    std::vector<std::vector<engine::Material>> _authored;
};

}  // namespace Weapon
