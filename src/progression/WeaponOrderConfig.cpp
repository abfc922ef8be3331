/*
 * Translates a weapon position in the A/B group's order into the same weapon's position in the
 * default order. GetWeaponOrder picks the group's list, and GetAbMappedWeaponIndex searches the
 * default list for the key found there.
 */
#include "src/progression/WeaponOrderConfig.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "src/core/ABHelper.h"

namespace Config {

void WeaponOrderConfig::WeaponOrder::Describe(engine::Fields& f) {
    f.Field("group", &WeaponOrder::group);
    f.Field("weaponsInOrder", &WeaponOrder::weaponsInOrder);
}

void WeaponOrderConfig::Describe(engine::Fields& f) {
    f.Field("defaultWeaponOrder", &WeaponOrderConfig::defaultWeaponOrder);
    f.Field("weaponOrders", &WeaponOrderConfig::weaponOrders);
}

void WeaponOrderConfig::OnAfterLoad() {
    // Overwrites whatever group number was loaded, so it matches the index GetWeaponOrder uses.
    for (std::size_t i = 0; i < weaponOrders.size(); ++i)
        weaponOrders[i].group = static_cast<std::int32_t>(i);
}

const std::vector<Weapon::WeaponKey>& WeaponOrderConfig::GetWeaponOrder() const {
    constexpr std::size_t group = static_cast<std::size_t>(Manager::ABHelper::weaponOrder);
    if (group < weaponOrders.size()) return weaponOrders[group].weaponsInOrder;
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Weapon::WeaponKey> kNone;
    engine::Debug::LogError("WeaponOrderConfig: no weapon order for A/B group " + std::to_string(group));
    return kNone;
}

int WeaponOrderConfig::GetAbMappedWeaponIndex(int currentWeaponIndex) const {
    const int clamped = std::clamp(currentWeaponIndex, 0, 10);
    const std::vector<Weapon::WeaponKey>& order = GetWeaponOrder();
    // With key K at position 3 of the group's order and position 5 of the default order, index 3
    // returns 5.
    if (static_cast<std::size_t>(clamped) < order.size()) {
        const auto it = std::find(defaultWeaponOrder.begin(), defaultWeaponOrder.end(),
                                  order[static_cast<std::size_t>(clamped)]);
        if (it != defaultWeaponOrder.end()) return static_cast<int>(it - defaultWeaponOrder.begin());
    }
    engine::Debug::LogError("Missing weapon key from ab group this should not happen");
    return clamped;
}

}  // namespace Config
