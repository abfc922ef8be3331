#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

class btVector3;
struct btDbvtBroadphase;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Joint;
class Rigidbody;
namespace detail {
struct BodyRecord;
struct JointRecord;
struct QueryFilter;
class ContactTracker;
class WorldQueries;
}  // namespace detail

/// The bridge between Bullet and the object model, one per World (World::GetSystem<PhysicsSystem>()).
/// Each fixed step: bodies take in changed fields and moved transforms (Transform::version() skips the
/// unchanged), Bullet steps once, dynamic bodies write their transforms, then contact and trigger callbacks
/// go to the components of both objects. Queries see the state of the last step plus structural changes
/// (added, removed, re-parented colliders); SyncTransforms() also pushes moved transforms in between.
class PhysicsSystem final : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void OnFixedStep(float fixedDeltaTime) override;

    /// Metres per second squared; (0, -9.81, 0) by default.
    glm::vec3 gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report trigger colliders.
    bool queriesHitTriggers = true;
    /// Constraint solver passes per step (20 by default; fewer is cheaper and looser).
    int solverIterations() const;
    void SetSolverIterations(int iterations);

    /// Layers a and b stop (or start again) colliding and reporting contacts with each other.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const;

    /// Applies moved transforms and changed fields to the bodies now instead of at the next step.
    void SyncTransforms();

    // Queries (the Physics facade forwards here). Directions need not be unit length.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers);
    /// Every collider along the ray, nearest first. `results` keeps the nearest ones that fit.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::span<RaycastHit> results,
                   std::vector<RaycastHit>* grow, float maxDistance, int layerMask,
                   QueryTriggerInteraction triggers);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                      std::span<RaycastHit> results, std::vector<RaycastHit>* grow, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers);
    /// Colliders touching or inside the sphere, in no particular order; stops when `results` is full.
    int OverlapSphere(const glm::vec3& position, float radius, std::span<Collider*> results,
                      std::vector<Collider*>* grow, int layerMask, QueryTriggerInteraction triggers);

    /// Bullet collision objects in the world (diagnostics).
    int BodyCount() const;
    /// The Bullet world itself, for benchmarks and for what the wrapper does not cover.
    btDiscreteDynamicsWorld& bulletWorld() { return *_dynamics; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class detail::ContactTracker;
    struct PairFilter;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Joint& joint);
    void Unregister(Joint& joint);
    /// Structural work left from registration: binding colliders, building compounds, connecting joints.
    void Flush();
    /// Flush, then bring this body's fields up to date (operations on a rigidbody call it).
    void Prepare(Rigidbody& body);

    detail::BodyRecord& NewRecord();
    void DestroyRecord(detail::BodyRecord& record);
    void AddToWorld(detail::BodyRecord& record);
    void RemoveFromWorld(detail::BodyRecord& record);
    void Readd(detail::BodyRecord& record);
    void CreateRigid(Rigidbody& body);
    void Bind(Collider& collider);
    void Unbind(Collider& collider, bool requeue);
    void RebuildRigid(detail::BodyRecord& record);
    void ApplyMaterial(detail::BodyRecord& record);
    void PlaceSingle(detail::BodyRecord& record);
    void ApplyFields(detail::BodyRecord& record, bool force);
    void TryConnect(Joint& joint);
    void DropJoint(detail::JointRecord& joint, bool requeue);
    Rigidbody* FindOwner(const Collider& collider) const;
    bool PairAllowed(const detail::BodyRecord& a, const detail::BodyRecord& b) const;
    void SyncBodies();
    void SyncSingle(detail::BodyRecord& record);
    void SyncRigid(detail::BodyRecord& record);
    bool CheckCollider(Collider& collider);
    void WriteBack();
    void MarkSynced(detail::BodyRecord& record);
    void WakeInAabb(const btVector3& min, const btVector3& max);
    detail::QueryFilter Filter(int layerMask, QueryTriggerInteraction triggers) const;

    World& _world;
    glm::vec3 _gravity{0, -9.81f, 0};
    std::array<std::uint32_t, 32> _matrix;

    std::unique_ptr<btCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    std::unique_ptr<PairFilter> _pairFilter;
    std::unique_ptr<detail::ContactTracker> _contacts;
    std::unique_ptr<detail::WorldQueries> _queries;

    std::vector<std::unique_ptr<detail::BodyRecord>> _records;
    std::vector<std::unique_ptr<detail::JointRecord>> _joints;
    std::vector<detail::BodyRecord*> _rigidOrder;
    std::unordered_map<const GameObject*, Rigidbody*> _bodyObjects;
    std::vector<Collider*> _pendingColliders;
    std::vector<Rigidbody*> _pendingBodies;
    std::vector<Joint*> _pendingJoints;
    std::vector<Ref<GameObject>> _ownershipRoots;
    std::vector<detail::BodyRecord*> _dirtyShapes;
    std::vector<Collider*> _scratchColliders;
    std::uint64_t _serial = 0;
    bool _dirty = false;
    bool _orderDirty = false;
    bool _readdAll = false;
};

}  // namespace engine
