/*
 * Works out how often a rocket comes up in the magazine and lists the stats as editable content
 * fields. The interval depends only on the two capacities and is computed at each call, so it
 * follows when a part overwrites either of them.
 */
#include "src/weapon/WeaponStats.h"

#include <cmath>

#include "engine/serial/Fields.h"
#include "engine/ui/EaseNames.h"

namespace Weapon {

int WeaponStats::rocketAmmoInterval() const {
    // Also keeps the division below from dividing by zero.
    if (launcherCapacity <= 0) return 0;
    // Adding launcherCapacity - 1 before the floor rounds the quotient of normal shots per rocket
    // up: 6 normal shots and 2 rockets give 7 / 2 = 3.5, so 3, and 7 with 2 give 8 / 2 = 4.
    return static_cast<int>(
        std::floor(static_cast<float>(launcherCapacity + baseMagazineCapacity - 1) / static_cast<float>(launcherCapacity)));
}

void WeaponStats::Describe(engine::Fields& f) {
    f.Field("isBoltAction", &WeaponStats::isBoltAction);
    f.Field("isAutomatic", &WeaponStats::isAutomatic);
    f.Field("fireCooldown", &WeaponStats::fireCooldown).Range(0, 60);
    f.Field("baseMagazineCapacity", &WeaponStats::baseMagazineCapacity).Range(0, 1000);
    // Zero is a valid value here and means the weapon has no launcher.
    f.Field("launcherCapacity", &WeaponStats::launcherCapacity).Range(0, 1000);
    f.Field("reloadTime", &WeaponStats::reloadTime).Range(0, 60);
    f.Field("boltActionCockTime", &WeaponStats::boltActionCockTime).Range(0, 60);
    f.Field("directionalKnockBack", &WeaponStats::directionalKnockBack);
    f.Field("directionalKnockBackDuration", &WeaponStats::directionalKnockBackDuration).Range(0, 10);
    f.Field("directionalKnockBackVibrato", &WeaponStats::directionalKnockBackVibrato).Range(0, 100);
    f.Field("directionalKnockBackElasticity", &WeaponStats::directionalKnockBackElasticity).Range(0, 1);
    f.Field("directionalKnockBackEase", &WeaponStats::directionalKnockBackEase);
    f.Field("rotationalKnockBack", &WeaponStats::rotationalKnockBack);
    f.Field("rotationalKnockBackDuration", &WeaponStats::rotationalKnockBackDuration).Range(0, 10);
    f.Field("rotationalKnockBackEase", &WeaponStats::rotationalKnockBackEase);
    f.Field("rotationalRecoveryDuration", &WeaponStats::rotationalRecoveryDuration).Range(0, 10);
    f.Field("rotationalRecoveryEase", &WeaponStats::rotationalRecoveryEase);
    f.Field("boltActionCockDelay", &WeaponStats::boltActionCockDelay).Range(0, 10);
}

}  // namespace Weapon
