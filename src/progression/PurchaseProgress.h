#pragma once
#include <cstdint>

#include "engine/serial/Fields.h"
#include "src/weapon/WeaponPartType.h"

namespace Data {

/// Money already paid toward the next level of one weapon part. Callers change it in place.
struct PurchaseProgress {
    Weapon::WeaponPartType weaponPartType = Weapon::WeaponPartType::NONE;
    std::int32_t currentMoney = 0;

    bool operator==(const PurchaseProgress&) const = default;

    static void Describe(engine::Fields& f);
};

}  // namespace Data
