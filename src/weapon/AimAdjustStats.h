#pragma once

namespace engine {
class Fields;
}

namespace Weapon {

/// The aim wobble of a fresh press, set per weapon template.
struct AimAdjustStats {
    /// Seconds of holding (while the weapon can fire) after which the wobble has died out.
    float aimAdjustDuration = 0.5f;
    /// Screen pixels of wobble at the start of a press.
    float aimAdjustMaxScale = 20;

    static void Describe(engine::Fields& f);
};

}  // namespace Weapon
