#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// One keyframed local property of a transform below an animator: position, rotation (Euler degrees,
/// so a key may turn further than half a revolution) or scale.
struct TransformCurve {
    enum class Property { LocalPosition, LocalRotation, LocalScale };
    enum class Interpolation {
        Linear,
        /// A cubic through the keys that never overshoots them: it eases in and out of keys where the
        /// motion turns and runs smoothly through keys where it goes on.
        Smooth,
    };
    struct Key {
        /// Seconds from the start of the clip.
        float time = 0;
        glm::vec3 value{0};
    };

    /// Path of the child below the animator's object ("Slide", "Arm/Hand"); empty for the object itself.
    std::string path;
    Property property = Property::LocalPosition;
    Interpolation interpolation = Interpolation::Linear;
    /// Keys in increasing time.
    std::vector<Key> keys;

    /// The value at `time` seconds; before the first key the first value, after the last the last.
    glm::vec3 Evaluate(float time) const;
};

}  // namespace engine
