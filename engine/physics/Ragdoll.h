#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RagdollDescription.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class Transform;

enum class RagdollMode : std::uint8_t {
    /// Dynamic muscles pulled towards the animated pose by the pin and turned by the muscle springs.
    Active,
    /// Muscles are moved onto the animated bones each step (they push others and can be hit, never fall).
    Kinematic,
    /// Limp: only the joints hold the body together.
    Dead,
};
PRIMAL_ENUM_NAMES(RagdollMode, Active, Kinematic, Dead)

/// An active ragdoll: one rigidbody per muscle (under a "Puppet" child), joined by joints, following the
/// animated bones below this object. The pin pulls each muscle to its bone's world position (the root
/// muscle also to its rotation); the muscle springs turn each muscle towards its bone's rotation relative to
/// its parent with equal and opposite torques, so an unpinned body keeps its shape but falls for real.
/// Built from `description` at Start (or by Build). Fields are read every fixed step.
class Ragdoll final : public Component {
public:
    PRIMAL_COMPONENT(Ragdoll);
    static void Describe(engine::Fields& f);

    Ragdoll() = default;
    /// A copy shares the settings and rebuilds its muscles from the copied puppet objects at Start.
    Ragdoll(const Ragdoll& other);

    RagdollDescription description;
    RagdollMode mode = RagdollMode::Active;
    /// 0..1: how hard the muscles are pulled to the animated pose in world space.
    float pinWeight = 1;
    /// Newton metres per radian turning each muscle towards its bone's rotation relative to its parent.
    float muscleSpring = 100;
    /// Newton metre seconds per radian against the turning speed relative to the parent.
    float muscleDamper = 2;
    /// Fraction of the position error the full pin removes every 1/50 s.
    float pinStiffness = 0.5f;
    /// The pin weakens with distance from the pose: pin / (1 + falloff * metres). Lets hits show.
    float pinDistanceFalloff = 5;
    /// Seconds a muscle struck by AddHitForce takes to be pinned fully again.
    float hitRecoveryTime = 0.6f;
    int muscleLayer = Layer::Ragdoll;
    /// Linear and angular drag of the muscles' bodies, and the rolling friction of the colliders Build makes.
    float muscleDrag = 0.05f;
    float muscleAngularDrag = 2;
    float muscleRollingFriction = 0.1f;
    /// Sleep threshold of the muscles (J/kg) while Dead, and otherwise. A corpse settles into sleep sooner
    /// instead of trembling on the ground.
    float deadSleepThreshold = 0.05f;
    float muscleSleepThreshold = 0.005f;
    /// Name of the child holding the muscle objects.
    std::string puppetName = "Puppet";
    /// Build creates bones missing below this object at their rest positions instead of reporting them.
    bool createMissingBones = false;

    struct Muscle {
        std::string name;
        /// Index of the parent muscle, -1 for the root.
        int parent = -1;
        Ref<Transform> target;
        Ref<Rigidbody> rigidbody;
        Ref<Collider> collider;
        Ref<Joint> joint;
        float pinWeight = 1;
        float muscleWeight = 1;
        /// Drops when the muscle is struck, comes back over hitRecoveryTime.
        float hitPin = 1;
        glm::vec3 lastTarget{0};
        bool hasLastTarget = false;
    };

    /// Creates (or reuses) the muscle objects, bodies, colliders and joints. Muscles whose bone or parent is
    /// missing are reported and left out. False when no muscle could be built.
    bool Build();
    bool isBuilt() const { return !_muscles.empty(); }
    const std::vector<Muscle>& muscles() const { return _muscles; }
    /// Index of the muscle with this name, or -1.
    int FindMuscle(std::string_view name) const;
    Rigidbody* GetMuscleBody(int index) const;

    /// Strikes a muscle: an impulse (newton seconds) at a world point, and the muscle and its neighbours let
    /// go of the pose for a moment, so even a fully pinned body flinches.
    void AddHitForce(int muscle, const glm::vec3& impulse, const glm::vec3& point);
    void AddHitForce(std::string_view muscle, const glm::vec3& impulse, const glm::vec3& point);
    /// Back to the pose: switches a dead ragdoll to Active and blends the pin weight (and the muscle spring
    /// when `targetMuscleSpring` is not negative) to the targets over `seconds`.
    void Recover(float seconds, float targetPinWeight = 1, float targetMuscleSpring = -1);
    bool isRecovering() const { return _recovery.active; }
    void StopRecovery() { _recovery.active = false; }

    void Start() override;
    void FixedUpdate() override;

private:
    void ApplyMode();
    void Drive(float dt);
    void Follow();
    Transform* FindBone(const MuscleDescription& d, Transform* puppet) const;

    struct Recovery {
        bool active = false;
        float elapsed = 0, duration = 0;
        float fromPin = 0, toPin = 1, fromSpring = 0, toSpring = 0;
    };

    std::vector<Muscle> _muscles;
    RagdollMode _appliedMode = RagdollMode::Active;
    Recovery _recovery;
};

}  // namespace engine
