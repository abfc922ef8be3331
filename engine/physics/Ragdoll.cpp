/*
 * Turns a list of muscle descriptions into jointed rigidbodies under a puppet child and makes them
 * follow the animated bones. Build fills _muscles with parents ahead of their children, and the
 * other methods work on that list. Each fixed step first applies a changed mode, then advances the
 * recovery blend and the hit pins, and last drives the bodies, moves them, or leaves them limp.
 * Hits and recovery requests leave their state in hitPin and _recovery, which the next fixed step
 * picks up.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Rotation vector (axis times angle, radians) of the shortest turn q.
glm::vec3 RotationVector(glm::quat q) {
    // q and -q are the same rotation. Flipping to w >= 0 picks the turn of at most 180 degrees, so
    // 270 degrees one way comes out as 90 the other way.
    if (q.w < 0) q = -q;
    const glm::vec3 v(q.x, q.y, q.z);
    const float s = glm::length(v);
    // Near zero the sine of the half angle equals the half angle, so 2 * v is already the answer,
    // and the division by s below is avoided.
    if (s < 1e-7f) return v * 2.f;
    // s is the sine and w the cosine of the half angle. For a 90 degree turn both are 0.707, atan2
    // gives pi/4, and doubling gives pi/2.
    return v / s * (2.f * std::atan2(s, q.w));
}

// Inverse inertia tensor of a body in world axes: R * diag(1 / I) * R^T.
glm::mat3 WorldInverseInertia(const Rigidbody& body, const glm::quat& rotation) {
    const glm::vec3 i = body.inertiaTensor();
    const glm::mat3 r = glm::mat3_cast(rotation);
    glm::mat3 d(0.f);
    // An axis without inertia gets an inverse of 0, so it counts as unturnable instead of dividing
    // by zero.
    for (int k = 0; k < 3; ++k) d[k][k] = i[k] > 0 ? 1 / i[k] : 0;
    return r * d * glm::transpose(r);
}

// Depth-first search: a child is tested before its own descendants, and the first match wins.
// Skipping a child skips everything below it; `from` itself is not tested.
Transform* FindBelow(Transform& from, std::string_view name, const Transform* skip) {
    for (int i = 0; i < from.childCount(); ++i) {
        Transform& child = from.GetChild(i);
        if (&child == skip) continue;
        if (child.gameObject().name == name) return &child;
        if (Transform* found = FindBelow(child, name, skip)) return found;
    }
    return nullptr;
}

}  // namespace

// _muscles, _recovery and _appliedMode are not listed, so they start at their defaults and
// isBuilt() is false until the copy is built. A setting added to the class must be added here too,
// or copies fall back to its default.
Ragdoll::Ragdoll(const Ragdoll& other)
    : Component(other),
      description(other.description),
      mode(other.mode),
      pinWeight(other.pinWeight),
      muscleSpring(other.muscleSpring),
      muscleDamper(other.muscleDamper),
      pinStiffness(other.pinStiffness),
      pinDistanceFalloff(other.pinDistanceFalloff),
      hitRecoveryTime(other.hitRecoveryTime),
      muscleLayer(other.muscleLayer),
      muscleDrag(other.muscleDrag),
      muscleAngularDrag(other.muscleAngularDrag),
      muscleRollingFriction(other.muscleRollingFriction),
      deadSleepThreshold(other.deadSleepThreshold),
      muscleSleepThreshold(other.muscleSleepThreshold),
      puppetName(other.puppetName),
      createMissingBones(other.createMissingBones) {}

Transform* Ragdoll::FindBone(const MuscleDescription& d, Transform* puppet) const {
    const std::string& path = d.bone.empty() ? d.name : d.bone;
    // An exact path wins over the search by bare name. If it leads to the puppet itself, the bone
    // counts as missing and no search follows.
    if (Transform* bone = transform().Find(path)) return bone != puppet ? bone : nullptr;
    // A bare name may sit anywhere below; the puppet's objects carry the same names and do not count.
    if (path.find('/') == std::string::npos) return FindBelow(transform(), path, puppet);
    return nullptr;
}

bool Ragdoll::Build() {
    // Only the records are dropped. The objects under the puppet stay and are found again by name
    // below, so Build can be repeated.
    _muscles.clear();
    _recovery.active = false;
    World& w = world();
    Transform* puppet = transform().Find(puppetName);
    if (puppet == nullptr) {
        puppet = &w.CreateGameObject(puppetName, &transform()).transform();
        puppet->SetLocalPosition({0, 0, 0});
    }

    for (const MuscleDescription& d : description.muscles) {
        const std::string where = "Ragdoll '" + gameObject().name + "': muscle '" + d.name + "'";
        if (d.name.empty()) {
            Debug::LogError("Ragdoll '" + gameObject().name + "': a muscle without a name is left out");
            continue;
        }
        // The name is the key for parents and for the object under the puppet, so two muscles of
        // one name would share one body.
        if (FindMuscle(d.name) >= 0) {
            Debug::LogError(where + " is described twice; the second is left out");
            continue;
        }
        int parent = -1;
        if (!d.parent.empty()) {
            // Only muscles already built are searched. Leaving one out therefore also leaves out
            // everything that hangs from it: without Spine there is no Head.
            parent = FindMuscle(d.parent);
            if (parent < 0) {
                Debug::LogError(where + " hangs from '" + d.parent +
                                "', which is not an earlier muscle; left out");
                continue;
            }
        }
        Transform* bone = FindBone(d, puppet);
        if (bone == nullptr) {
            if (!createMissingBones) {
                Debug::LogError(where + ": bone '" + (d.bone.empty() ? d.name : d.bone) +
                                "' not found; left out");
                continue;
            }
            // The new bone goes below the parent muscle's bone, or below this object for a root.
            // Only the last part of the path becomes its name: "Hips/Spine/Head" gives "Head".
            Transform* holder = parent >= 0 ? _muscles[std::size_t(parent)].target.Get() : &transform();
            const std::string& path = d.bone.empty() ? d.name : d.bone;
            const auto slash = path.rfind('/');
            bone = &w.CreateGameObject(slash == std::string::npos ? path : path.substr(slash + 1), holder)
                        .transform();
            bone->SetLocalPosition(d.restPosition);
        }

        Transform* existing = puppet->Find(d.name);
        GameObject& go = existing != nullptr ? existing->gameObject() : w.CreateGameObject(d.name, puppet);
        go.layer = muscleLayer;
        // The pose must be set before the joint is made or re-enabled, because the joint takes it
        // as its rest pose. The parent was posed in an earlier pass of the loop.
        go.transform().SetPositionAndRotation(bone->position(), bone->rotation());

        Rigidbody* body = go.GetComponent<Rigidbody>();
        if (body == nullptr) body = &go.AddComponent<Rigidbody>();
        body->mass = d.mass;
        body->drag = muscleDrag;
        body->angularDrag = muscleAngularDrag;
        body->isKinematic = mode == RagdollMode::Kinematic;
        body->sleepThreshold = mode == RagdollMode::Dead ? deadSleepThreshold : muscleSleepThreshold;

        // A collider authored on the muscle's object is kept as it is.
        Collider* collider = go.GetComponent<Collider>();
        // The shape, centre and rolling friction from the description are used only for a collider
        // made here, whereas mass, drag and joint limits are written on every Build.
        if (collider == nullptr) {
            switch (d.shape) {
                case MuscleShape::Box: {
                    auto& box = go.AddComponent<BoxCollider>();
                    box.size = d.size;
                    collider = &box;
                    break;
                }
                case MuscleShape::Sphere: {
                    auto& sphere = go.AddComponent<SphereCollider>();
                    sphere.radius = d.radius;
                    collider = &sphere;
                    break;
                }
                case MuscleShape::Capsule: {
                    auto& capsule = go.AddComponent<CapsuleCollider>();
                    capsule.radius = d.radius;
                    capsule.height = d.height;
                    capsule.direction = d.direction;
                    collider = &capsule;
                    break;
                }
            }
            collider->center = d.center;
            collider->rollingFriction = muscleRollingFriction;
        }

        Joint* joint = go.GetComponent<Joint>();
        if (parent >= 0) {
            if (joint == nullptr) joint = &go.AddComponent<Joint>();
            joint->connectedBody = _muscles[std::size_t(parent)].rigidbody;
            joint->type = d.joint;
            joint->anchor = glm::vec3(0);
            joint->axis = d.axis;
            joint->swingAxis = d.swingAxis;
            joint->swing1Limit = d.swing1Limit;
            joint->swing2Limit = d.swing2Limit;
            joint->twistLimit = d.twistLimit;
            joint->lowLimit = d.lowLimit;
            joint->highLimit = d.highLimit;
            // Re-created so that the rest pose is the bone pose just set (a copied joint held another).
            if (joint->enabled()) {
                joint->SetEnabled(false);
                joint->SetEnabled(true);
            }
        }

        Muscle muscle;
        muscle.name = d.name;
        muscle.parent = parent;
        muscle.target = bone;
        muscle.rigidbody = body;
        muscle.collider = collider;
        muscle.joint = joint;
        muscle.pinWeight = d.pinWeight;
        muscle.muscleWeight = d.muscleWeight;
        // A muscle's index is its place in this list, not in description.muscles. If the second of
        // three entries is left out, the third gets index 1.
        _muscles.push_back(std::move(muscle));
    }
    // The bodies above were already set up for this mode, so the next FixedUpdate need not call
    // ApplyMode.
    _appliedMode = mode;
    return !_muscles.empty();
}

int Ragdoll::FindMuscle(std::string_view name) const {
    for (std::size_t i = 0; i < _muscles.size(); ++i)
        if (_muscles[i].name == name) return static_cast<int>(i);
    return -1;
}

// Takes any index, including the -1 of a failed FindMuscle, and answers null when there is no such
// muscle.
Rigidbody* Ragdoll::GetMuscleBody(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _muscles.size()) return nullptr;
    return _muscles[std::size_t(index)].rigidbody.Get();
}

void Ragdoll::AddHitForce(int index, const glm::vec3& impulse, const glm::vec3& point) {
    Rigidbody* body = GetMuscleBody(index);
    if (body == nullptr) return;
    body->AddForceAtPosition(impulse, point, ForceMode::Impulse);
    Muscle& hit = _muscles[std::size_t(index)];
    // A hitPin of 0 cancels the pin in Drive but leaves the muscle springs at work. With 0.6 s of
    // recovery and steps of 0.02 s it regains 1/30 per step, so the pin is whole after 30 steps.
    // The neighbours use min so that one still weak from an earlier hit is not strengthened.
    hit.hitPin = 0;
    // The neighbours give way by half, so the blow travels into the body.
    if (hit.parent >= 0)
        _muscles[std::size_t(hit.parent)].hitPin = std::min(_muscles[std::size_t(hit.parent)].hitPin, 0.5f);
    for (Muscle& m : _muscles)
        if (m.parent == index) m.hitPin = std::min(m.hitPin, 0.5f);
}

// An unknown name becomes -1, which the overload above ignores.
void Ragdoll::AddHitForce(std::string_view muscle, const glm::vec3& impulse, const glm::vec3& point) {
    AddHitForce(FindMuscle(muscle), impulse, point);
}

void Ragdoll::Recover(float seconds, float targetPinWeight, float targetMuscleSpring) {
    // Only Dead is changed; a Kinematic ragdoll stays so. The bodies themselves are switched by
    // ApplyMode in the next fixed step.
    if (mode == RagdollMode::Dead) mode = RagdollMode::Active;
    _recovery.active = true;
    _recovery.elapsed = 0;
    // The floor keeps the division in FixedUpdate finite; zero seconds then means the blend ends
    // within an ordinary step.
    _recovery.duration = std::max(seconds, 1e-4f);
    // The blend starts from the present values, so calling this during another recovery carries on
    // without a jump.
    _recovery.fromPin = pinWeight;
    _recovery.toPin = targetPinWeight;
    _recovery.fromSpring = muscleSpring;
    _recovery.toSpring = targetMuscleSpring < 0 ? muscleSpring : targetMuscleSpring;
}

// Does nothing if Build was already called by hand, so those muscles are kept.
void Ragdoll::Start() {
    if (!isBuilt() && !description.muscles.empty()) Build();
}

void Ragdoll::ApplyMode() {
    _appliedMode = mode;
    for (Muscle& m : _muscles) {
        Rigidbody* body = m.rigidbody.Get();
        if (body == nullptr) continue;
        body->isKinematic = mode == RagdollMode::Kinematic;
        body->sleepThreshold = mode == RagdollMode::Dead ? deadSleepThreshold : muscleSleepThreshold;
        // The stored goal may date from long before the switch. Forgetting it makes Drive assume a
        // resting target for one step instead of a huge velocity.
        m.hasLastTarget = false;
        if (mode != RagdollMode::Kinematic) body->WakeUp();
    }
}

void Ragdoll::FixedUpdate() {
    if (!isBuilt()) return;
    const float dt = time().fixedDeltaTime;
    // Written as a negation so that NaN is turned away too; Drive divides by dt.
    if (!(dt > 0)) return;
    // mode is a public field that can be set directly, so the change is noticed here, before the
    // bodies are driven under the new mode.
    if (mode != _appliedMode) ApplyMode();
    if (_recovery.active) {
        _recovery.elapsed += dt;
        const float t = std::clamp(_recovery.elapsed / _recovery.duration, 0.f, 1.f);
        // While a recovery runs, it overwrites pinWeight and muscleSpring each step, so values set
        // from outside do not last. From 0 to 1 over 2 s, the pin stands at 0.25 after 0.5 s.
        pinWeight = _recovery.fromPin + (_recovery.toPin - _recovery.fromPin) * t;
        muscleSpring = _recovery.fromSpring + (_recovery.toSpring - _recovery.fromSpring) * t;
        if (t >= 1) _recovery.active = false;
    }
    const float regain = hitRecoveryTime > 0 ? dt / hitRecoveryTime : 1;
    for (Muscle& m : _muscles) m.hitPin = std::min(1.f, m.hitPin + regain);
    switch (mode) {
        case RagdollMode::Active:
            Drive(dt);
            break;
        case RagdollMode::Kinematic:
            Follow();
            break;
        case RagdollMode::Dead:
            break;
    }
}

// Expects bodies already made kinematic by Build or ApplyMode. A muscle whose body or bone is gone
// is passed over.
void Ragdoll::Follow() {
    for (Muscle& m : _muscles) {
        Rigidbody* body = m.rigidbody.Get();
        Transform* target = m.target.Get();
        if (body == nullptr || target == nullptr) continue;
        body->MovePosition(target->position());
        body->MoveRotation(target->rotation());
    }
}

// Works in two parts per muscle: a pin that corrects velocity in world space, then a spring torque
// between the muscle and its parent. The root gets only the first.
void Ragdoll::Drive(float dt) {
    const float steps = dt * 50;  // the pin is stated per 1/50 s
    for (Muscle& m : _muscles) {
        Rigidbody* body = m.rigidbody.Get();
        Transform* target = m.target.Get();
        if (body == nullptr || target == nullptr || body->isKinematic) continue;
        Transform& self = body->transform();
        const glm::quat rotation = self.rotation();
        const glm::quat targetRotation = target->rotation();
        // The muscle's centre of mass and where it would be on the bone.
        const glm::vec3 com = body->centerOfMass();
        const glm::vec3 position = self.position() + rotation * com;
        const glm::vec3 goal = target->position() + targetRotation * com;
        const glm::vec3 goalVelocity = m.hasLastTarget ? (goal - m.lastTarget) / dt : glm::vec3(0);
        // Stored even when the pin is at zero, so that when it returns the goal velocity still
        // spans a single step.
        m.lastTarget = goal;
        m.hasLastTarget = true;

        const float weight = std::clamp(pinWeight * m.pinWeight * m.hitPin, 0.f, 1.f);
        if (weight > 0) {
            // With weight 1, stiffness 0.5, falloff 5 and an error of 0.2 m, the fraction a below
            // is 0.5 / (1 + 1) = 0.25.
            const glm::vec3 error = goal - position;
            const float a =
                std::clamp(weight * pinStiffness / (1 + pinDistanceFalloff * glm::length(error)), 0.f, 1.f);
            // Makes the pull independent of the step length. For a = 0.5 and dt = 0.01, f is
            // 0.293; two such steps leave 0.707 * 0.707 = 0.5 of the error, as one step of 0.02
            // does.
            const float f = 1 - std::pow(1 - a, steps);
            // goalVelocity + error / dt is the velocity that would reach the goal in one step. The
            // fraction f of the missing part is added, whatever the mass.
            body->AddForce(f * (goalVelocity + error / dt - body->velocity()), ForceMode::VelocityChange);
            if (m.parent < 0) {
                // Only the root is pinned in rotation: the others turn relative to their parents.
                const glm::vec3 turn = RotationVector(targetRotation * glm::inverse(rotation));
                body->AddTorque(f * (turn / dt - body->angularVelocity()), ForceMode::VelocityChange);
            }
        }

        if (m.parent < 0) continue;
        Muscle& parentMuscle = _muscles[std::size_t(m.parent)];
        Rigidbody* parentBody = parentMuscle.rigidbody.Get();
        Transform* parentTarget = parentMuscle.target.Get();
        const float k = muscleSpring * m.muscleWeight;
        const float c = muscleDamper * m.muscleWeight;
        if (parentBody == nullptr || parentTarget == nullptr || (k <= 0 && c <= 0)) continue;
        // The pose relative to the parent, as the parent stands now.
        const glm::quat parentRotation = parentBody->transform().rotation();
        // The bone's rotation relative to its parent bone is carried over to the parent body. If
        // that body has toppled, a knee bent 30 degrees in the animation is still asked for 30
        // degrees relative to the toppled thigh.
        const glm::quat wanted = parentRotation * (glm::inverse(parentTarget->rotation()) * targetRotation);
        const glm::vec3 theta = RotationVector(wanted * glm::inverse(rotation));
        const glm::vec3 relative = body->angularVelocity() - parentBody->angularVelocity();
        // How the relative turning rate answers an equal and opposite torque impulse, about every axis: a
        // slender limb turns far more easily about its length than across it, so one scalar inertia for
        // all three axes over-corrects the easy ones and the body spins up without bound.
        glm::mat3 response = WorldInverseInertia(*body, rotation);
        // A kinematic parent does not yield to torque, so it adds nothing to the response and gets
        // no counter-torque below.
        if (!parentBody->isKinematic) response += WorldInverseInertia(*parentBody, parentRotation);
        // Implicit spring-damper: the torque uses the error and rate at the end of the step, so it is
        // stable at any stiffness; equal and opposite, so momentum is kept.
        //   next = relative + response * impulse,  impulse = dt * k * theta - (dt^2 * k + dt * c) * next
        const float stiff = dt * dt * k + dt * c;
        // Putting the impulse into the first equation gives system * next = relative + response *
        // dt * k * theta. About one axis with dt 0.02, k 100, c 2, response 10, theta 0.5 and no
        // relative spin: stiff is 0.08, system 1.8, next 5.56 and the impulse 0.556.
        const glm::mat3 system = glm::mat3(1.f) + stiff * response;
        // The negated test skips a NaN determinant as well as one too near zero to invert.
        if (!(std::abs(glm::determinant(system)) > 1e-12f)) continue;
        const glm::vec3 next = glm::inverse(system) * (relative + response * (dt * k * theta));
        const glm::vec3 impulse = dt * k * theta - stiff * next;
        // A non-finite torque would spread into the velocities of both bodies, so this muscle goes
        // without its spring for the step.
        if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y) || !std::isfinite(impulse.z)) continue;
        body->AddTorque(impulse, ForceMode::Impulse);
        if (!parentBody->isKinematic) parentBody->AddTorque(-impulse, ForceMode::Impulse);
    }
}

}  // namespace engine
