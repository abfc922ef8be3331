#pragma once
#include <cstdint>
#include <vector>

#include "engine/serial/TypeRegistry.h"
#include "src/weapon/WeaponKey.h"

namespace Config {

/// The weapon evolution order: the stored weapon position is looked up in the order of the A/B group,
/// and the weapon found is located in the default order (its template index).
class WeaponOrderConfig {
public:
    PRIMAL_TYPE_NAME(WeaponOrderConfig);

    struct WeaponOrder {
        /// Its position in weaponOrders (set on load).
        std::int32_t group = 0;
        std::vector<Weapon::WeaponKey> weaponsInOrder;

        static void Describe(engine::Fields& f);
    };

    /// A key's position here is the weapon's template index.
    std::vector<Weapon::WeaponKey> defaultWeaponOrder;
    /// One evolution order per A/B group.
    std::vector<WeaponOrder> weaponOrders;

    /// The order of the group the weaponOrder switch names; empty (with an error line) when there is none.
    const std::vector<Weapon::WeaponKey>& GetWeaponOrder() const;
    /// Clamps the index to 0..10, takes that position of the group's order and returns where the same
    /// key first stands in the default order; the clamped index (with an error line) when it is not there.
    int GetAbMappedWeaponIndex(int currentWeaponIndex) const;

    /// Each group number is its position in the list.
    void OnAfterLoad();

    static void Describe(engine::Fields& f);
};

}  // namespace Config
