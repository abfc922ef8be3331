/*
 * Shows or hides a grip object as the parent weapon announces launcher levels: Awake subscribes to
 * the weapon's part event and OnDestroy unsubscribes.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"
#include "src/weapon/WeaponPartType.h"

namespace engine {
class Fields;
class GameObject;
}  // namespace engine

namespace Weapon {

class WeaponRoot;

/// The sticky-bomb launcher's grip, which a mounted launcher (level above 0) replaces.
class StickyBombGripOverride : public engine::Component {
public:
    PRIMAL_COMPONENT(StickyBombGripOverride);
    static void Describe(engine::Fields& f);

    StickyBombGripOverride() = default;
    // Copies only the grip reference; the copy looks up its own parent weapon and subscribes in
    // Awake.
    StickyBombGripOverride(const StickyBombGripOverride& other) : engine::Component(other), grip(other.grip) {}

    engine::Ref<engine::GameObject> grip;

    void Awake() override;
    void OnDestroy() override;
    void OnPartActivated(WeaponPartType type, int index);

private:
    engine::Ref<WeaponRoot> _weaponRoot;
};

}  // namespace Weapon
