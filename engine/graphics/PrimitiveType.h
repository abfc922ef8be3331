#pragma once
#include "engine/serial/EnumNames.h"

namespace engine {

/// The procedural shapes the renderer draws. Sizes follow the usual unit primitives: Box 1×1×1,
/// Sphere of diameter 1, Capsule and Cylinder 2 tall with radius 0.5 (along Y), Cone 1 tall with a base
/// radius of 0.5 (apex up), Plane 10×10 in XZ facing +Y, Quad 1×1 in XY facing −Z.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };
PRIMAL_ENUM_NAMES(PrimitiveType, Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad)

inline constexpr int kPrimitiveTypeCount = 7;

/// Lower-case name ("box", "sphere", ...), as content files write it.
const char* PrimitiveName(PrimitiveType type);
/// The primitive for a lower-case name; false when the name is unknown.
bool PrimitiveFromName(const char* name, PrimitiveType& out);

}  // namespace engine
