#include "src/autoplay/FireRhythm.h"

#include <array>

namespace Autoplay {
namespace {

using Weapon::WeaponKey;
using P = PressPattern;
using C = RhythmClock;

// THE RHYTHM TABLE: weapon, pattern, hold (s), gap (s), clock. A weapon that fires once per press is
// tapped at its fire cooldown; an automatic one is held; the bow and the charge gun are drawn and let go.
constexpr std::array<FireRhythm, 11> kRhythms{{
    {WeaponKey::DESERT_EAGLE, P::Taps, 0.05f, 0.28f, C::Real},
    {WeaponKey::SHOTGUN, P::Taps, 0.05f, 0.7f, C::Real},
    {WeaponKey::ASSAULT_RIFLE, P::Hold, 3.0f, 0.10f, C::Real},
    // Slightly longer than a one-second draw, so the string is full when the finger lifts.
    {WeaponKey::BOW, P::Draw, 1.1f, 0.20f, C::Real},
    {WeaponKey::STICKY_BOMB_LAUNCHER, P::Taps, 0.05f, 0.6f, C::Real},
    // Inside a (1.0, 1.5) s perfect window with room on both sides.
    {WeaponKey::CHARGE_GUN, P::Charge, 1.25f, 0.30f, C::Game},
    {WeaponKey::ORGANIC_GUN, P::Taps, 0.05f, 0.35f, C::Real},
    {WeaponKey::METEOR_GUN, P::Taps, 0.05f, 0.9f, C::Real},
    {WeaponKey::UZI_GUN, P::Hold, 3.0f, 0.10f, C::Real},
    {WeaponKey::AWP_GUN, P::Taps, 0.05f, 1.0f, C::Real},
    {WeaponKey::DOUBLE_SHOTGUN, P::Taps, 0.05f, 0.35f, C::Real},
}};

}  // namespace

std::span<const FireRhythm> FireRhythms::Table() {
    return kRhythms;
}

const FireRhythm& FireRhythms::For(WeaponKey weapon) {
    for (const FireRhythm& row : kRhythms)
        if (row.weapon == weapon) return row;
    return kRhythms.front();
}

}  // namespace Autoplay
