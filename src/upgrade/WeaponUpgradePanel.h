#pragma once

namespace UI {

/// The weapon upgrade panel's process-wide switch. The panel itself is not built yet; the evolve stage
/// already sets and clears the switch.
struct WeaponUpgradePanel {
    /// While set, the panel offers the evolution instead of the part upgrades.
    static inline bool TEMP_FORCE_EVOLVE_FLAG = false;
};

}  // namespace UI
