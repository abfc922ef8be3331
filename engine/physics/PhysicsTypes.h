#pragma once
#include <cstdint>

#include "engine/serial/EnumNames.h"

namespace engine {

/// How AddForce and AddTorque read their argument.
enum class ForceMode : std::uint8_t {
    /// Newtons (or newton metres), applied over the next step; heavier bodies move less.
    Force,
    /// Newton seconds, applied at once; heavier bodies move less.
    Impulse,
    /// Metres per second squared over the next step, whatever the mass.
    Acceleration,
    /// Metres per second added at once, whatever the mass.
    VelocityChange,
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : std::uint8_t {
    /// Follow the world's queriesHitTriggers setting.
    UseGlobal,
    Ignore,
    Collide,
};

/// Axes a rigidbody may not move along or turn about (world axes).
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};

PRIMAL_FLAG_NAMES(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
                  FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (std::uint8_t(set) & std::uint8_t(flag)) == std::uint8_t(flag);
}

class TypeRegistry;

/// The physics components and the layer names, for content files.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
