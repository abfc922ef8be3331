/*
 * Describes the per-weapon part settings for serialization and looks them up by weapon and part
 * type.
 */
#include "src/weapon/WeaponConfig.h"

#include "engine/core/Debug.h"
#include "engine/serial/Fields.h"

namespace Config {

void WeaponPartConfig::Describe(engine::Fields& f) {
    f.Field("partType", &WeaponPartConfig::partType);
    f.Field("overrideProjectileErrorMinMax", &WeaponPartConfig::overrideProjectileErrorMinMax);
    f.Field("overrideProjectileCount", &WeaponPartConfig::overrideProjectileCount);
    f.Field("overrideMagazine", &WeaponPartConfig::overrideMagazine);
    f.Field("overrideLauncher", &WeaponPartConfig::overrideLauncher);
}

void WeaponSt::Describe(engine::Fields& f) {
    f.Field("weaponKey", &WeaponSt::weaponKey);
    f.Field("weaponPartConfigs", &WeaponSt::weaponPartConfigs);
}

// The first entry with the weapon's key decides, and later duplicates are not searched. The
// reference points into this config or to a static empty entry, so it must not be kept across
// changes to the lists.
const WeaponPartConfig& WeaponConfig::GetWeaponPartConfig(Weapon::WeaponKey weaponKey,
                                                          Weapon::WeaponPartType partType) const {
    static const WeaponPartConfig kEmpty{};
    for (const WeaponSt& st : weaponSts) {
        if (st.weaponKey != weaponKey) continue;
        for (const WeaponPartConfig& part : st.weaponPartConfigs)
            if (part.partType == partType) return part;
        // A known weapon without settings for this part is normal and gives the defaults silently;
        // only an unknown weapon logs an error.
        return kEmpty;
    }
    engine::Debug::LogError("This should not happen");
    return kEmpty;
}

void WeaponConfig::Describe(engine::Fields& f) { f.Field("weaponSts", &WeaponConfig::weaponSts); }

}  // namespace Config
