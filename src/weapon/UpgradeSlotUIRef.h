#pragma once
#include "engine/core/Component.h"
#include "engine/serial/Fields.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/WeaponPartType.h"

namespace Weapon {

/// Where the upgrade panel anchors the slot of a part type on the weapon.
class UpgradeSlotUIRef : public engine::Component {
public:
    PRIMAL_COMPONENT(UpgradeSlotUIRef);
    static void Describe(engine::Fields& f) { f.Field("upgradeSlotType", &UpgradeSlotUIRef::upgradeSlotType); }

    WeaponPartType upgradeSlotType = WeaponPartType::NONE;
};

}  // namespace Weapon
