#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "engine/serial/TypeNames.h"
#include "src/weapon/WeaponKey.h"
#include "src/weapon/WeaponPartType.h"

namespace engine {
class Fields;
}

namespace Config {

/// What each upgrade level of a part slot sets on a weapon. Every list is indexed by the part variant
/// index (the upgrade level, 0 to 3); an empty list leaves that stat alone.
struct WeaponPartConfig {
    Weapon::WeaponPartType partType = Weapon::WeaponPartType::NONE;
    /// Scope: range of the random spread factor.
    std::vector<glm::vec2> overrideProjectileErrorMinMax;
    /// Muzzle: projectiles per shot.
    std::vector<int> overrideProjectileCount;
    /// Magazine: normal shots per magazine.
    std::vector<int> overrideMagazine;
    /// Launcher: rockets per magazine.
    std::vector<int> overrideLauncher;

    static void Describe(engine::Fields& f);
};

/// One weapon's part table.
struct WeaponSt {
    Weapon::WeaponKey weaponKey = Weapon::WeaponKey::NONE;
    std::vector<WeaponPartConfig> weaponPartConfigs;

    static void Describe(engine::Fields& f);
};

/// The per-level part stats of every weapon (content/config/WeaponConfig.json).
class WeaponConfig {
public:
    PRIMAL_TYPE_NAME(WeaponConfig);

    std::vector<WeaponSt> weaponSts;

    /// The first part config of that type in the first table of that weapon. A weapon without a table
    /// logs "This should not happen" and gets an empty config (no stat effect); so does a slot the table
    /// does not list, without the line.
    const WeaponPartConfig& GetWeaponPartConfig(Weapon::WeaponKey weaponKey, Weapon::WeaponPartType partType) const;

    static void Describe(engine::Fields& f);
};

}  // namespace Config
