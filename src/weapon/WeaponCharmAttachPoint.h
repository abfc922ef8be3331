#pragma once
#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Weapon {

/// The point on a weapon where its charm hangs.
class WeaponCharmAttachPoint : public engine::Component {
public:
    PRIMAL_COMPONENT(WeaponCharmAttachPoint);
    static void Describe(engine::Fields&) {}
};

/// Marks the root of a charm object.
class WeaponCharmAttachment : public engine::Component {
public:
    PRIMAL_COMPONENT(WeaponCharmAttachment);
    static void Describe(engine::Fields&) {}
};

}  // namespace Weapon
