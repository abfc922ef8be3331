#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Joint.h"

namespace engine {

enum class MuscleShape : std::uint8_t { Capsule, Box, Sphere };
PRIMAL_ENUM_NAMES(MuscleShape, Capsule, Box, Sphere)

/// One body of a ragdoll: the animated bone it follows, its shape, and how it hangs from its parent.
struct MuscleDescription {
    /// Name of the muscle and of its object under the puppet.
    std::string name;
    /// Path of the animated bone below the ragdoll's object ("Hips/Spine"); empty: a bone named like the
    /// muscle anywhere below it.
    std::string bone;
    /// The muscle it hangs from; empty for the root muscle. Parents come before their children.
    std::string parent;
    MuscleShape shape = MuscleShape::Capsule;
    /// Shape centre in the bone's local space.
    glm::vec3 center{0};
    /// Box edge lengths, metres.
    glm::vec3 size{0.2f};
    /// Capsule and sphere radius, metres.
    float radius = 0.1f;
    /// Capsule length, caps included.
    float height = 0.5f;
    /// Capsule axis in the bone's space: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;
    /// Kilograms.
    float mass = 1;
    JointType joint = JointType::ConeTwist;
    /// Twist axis (cone twist) or hinge axis, in the bone's space.
    glm::vec3 axis{0, 1, 0};
    /// Cone twist: the axis of the first swing limit, in the bone's space.
    glm::vec3 swingAxis{1, 0, 0};
    /// Degrees.
    float swing1Limit = 30;
    float swing2Limit = 30;
    float twistLimit = 20;
    float lowLimit = -90;
    float highLimit = 0;
    /// Multiply the ragdoll's pin weight and muscle spring for this muscle.
    float pinWeight = 1;
    float muscleWeight = 1;
    /// Local position of the bone, used only when the bone is missing and the ragdoll may create it.
    glm::vec3 restPosition{0};

    static void Describe(Fields& f);
};

/// The muscles of a ragdoll, root first.
struct RagdollDescription {
    std::vector<MuscleDescription> muscles;

    /// Eleven muscles of a person `height` metres tall standing on the ragdoll's origin with arms spread
    /// sideways: Hips, Spine, Head, UpperArm/LowerArm and UpperLeg/LowerLeg with .L and .R. Bones are
    /// expected at "Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/UpperArm.L/LowerArm.L",
    /// "Hips/UpperLeg.L/LowerLeg.L" and so on; their rest positions are filled in.
    static RagdollDescription Humanoid(float height = 1.8f);

    static void Describe(Fields& f);
};

}  // namespace engine
