#pragma once
#include <span>

#include "src/weapon/WeaponKey.h"

namespace Autoplay {

/// How a person works the trigger of a kind of weapon.
enum class PressPattern {
    /// Press on the target and hold while it lives (at most holdSeconds), release, press again.
    Hold,
    /// Hold for the draw (holdSeconds), release to loose, press again after the gap.
    Draw,
    /// Hold into the perfect charge window (holdSeconds), release to fire.
    Charge,
    /// Short taps (each down for holdSeconds) with gapSeconds between them.
    Taps,
};

/// Which clock measures a hold: the bow draws on real time, the charge gun charges on game time.
enum class RhythmClock { Real, Game };

/// One weapon's press/hold/release rhythm.
struct FireRhythm {
    Weapon::WeaponKey weapon = Weapon::WeaponKey::NONE;
    PressPattern pattern = PressPattern::Hold;
    /// The longest hold of one press.
    float holdSeconds = 1;
    /// Up time between a release and the next press.
    float gapSeconds = 0.15f;
    RhythmClock clock = RhythmClock::Real;
};

/// The bot's trigger timings, one row per weapon. These are guesses a player would start from; they are
/// tuned against each weapon's configured draw time, charge window and cooldown.
class FireRhythms {
public:
    /// Every row, in weapon key order.
    static std::span<const FireRhythm> Table();
    /// The weapon's row; the first weapon's row for a key without one.
    static const FireRhythm& For(Weapon::WeaponKey weapon);
};

}  // namespace Autoplay
