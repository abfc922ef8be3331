#pragma once
#include <glm/vec3.hpp>

#include "src/weapon/AimAdjustStats.h"

namespace Weapon {

/// Takes the world points of the player's presses (the gun controller), and tells the tap-to-world
/// step how to aim.
class IPlayerTapHitReceiver {
public:
    virtual ~IPlayerTapHitReceiver() = default;
    virtual void OnTapDown(glm::vec3 point) = 0;
    virtual void OnTapUp(glm::vec3 point) = 0;
    virtual void OnTapHold(glm::vec3 point) = 0;
    /// Screen pixels added to each press (already scaled to the screen).
    virtual glm::vec3 raycastOffset() const = 0;
    virtual AimAdjustStats aimAdjustStats() const = 0;
    virtual bool canFire() const = 0;
};

}  // namespace Weapon
