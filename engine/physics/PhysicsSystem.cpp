/*
 * Keeps a Bullet world in step with the components of one game world. Components register into
 * pending lists; Flush turns these into body records, then compound shapes, then constraints,
 * since each stage reads what the one before it made. A fixed step pushes changed transforms and
 * fields into Bullet, steps once, writes poses back and hands out contacts; queries flush and then
 * search. The _dirty flag and the versions kept in each _link tell what must be redone. Solid
 * colliders under a rigidbody share its record, while a trigger or a collider without a body gets
 * its own.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/DbvtWalk.h"
#include "engine/physics/detail/WorldQueries.h"

namespace engine {

using detail::BodyKind;
using detail::BodyRecord;
using detail::JointRecord;
using detail::ToBt;
using detail::ToGlm;

namespace {

// Slack for rounding when world poses are turned back into body-local ones; without it a moving
// body would seem to change shape and be rebuilt again and again.
constexpr float kPoseEpsilon = 1e-5f;

// Removes the first match and keeps the order of the rest; a value that is not in the list is no
// error.
template <class T>
void EraseValue(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Counts the parents, so a root object gives 0 and its grandchild 2. WriteBack relies on this
// number to handle parents before children.
int Depth(const GameObject& go) {
    int depth = 0;
    for (const GameObject* g = go.parent(); g != nullptr; g = g->parent()) ++depth;
    return depth;
}

bool NearlyEqual(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x <= kPoseEpsilon && d.y <= kPoseEpsilon && d.z <= kPoseEpsilon;
}

bool NearlyEqual(const glm::quat& a, const glm::quat& b) {
    // The absolute value matters because q and -q are the same rotation. A dot product of 0.99999
    // is a turn of about half a degree, so this test is looser than the one for positions.
    return std::abs(glm::dot(a, b)) >= 1 - kPoseEpsilon;
}

// Dividing by a length near zero would put NaN into a joint frame, so such a vector gives the
// fallback.
glm::vec3 SafeNormal(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// The rigidbody's transform pose implied by its Bullet body (the body sits at the centre of mass).
void RigidPose(const BodyRecord& r, glm::vec3& position, glm::quat& rotation) {
    const btTransform& t = r.body()->getWorldTransform();
    rotation = glm::normalize(ToGlm(t.getRotation()));
    // Undoes the offset that RebuildRigid adds. With no rotation, a body at height 2 and a centre
    // of mass at (0, 0.5, 0) give a transform at height 1.5.
    position = ToGlm(t.getOrigin()) - rotation * r.centerOfMass;
}

}  // namespace

// Once this callback is set, Bullet asks it instead of comparing groups and masks. It is asked
// when a pair is about to be added, not at each step, so a change that alters the answer has to
// send the object through Readd.
struct PhysicsSystem::PairFilter final : btOverlapFilterCallback {
    const PhysicsSystem* system = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a =
            static_cast<BodyRecord*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b =
            static_cast<BodyRecord*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return a != nullptr && b != nullptr && system->PairAllowed(*a, *b);
    }
};

PhysicsSystem::PhysicsSystem(World& world) : _world(world) {
    // One row per layer, one bit per other layer; all bits set means that every layer collides
    // with every other until told otherwise.
    _matrix.fill(0xffffffffu);
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get());
    _dynamics->setGravity(ToBt(_gravity));
    // Ragdolls are chains of joints resting on the ground: twice Bullet's default iterations and a firmer
    // joint error correction keep limbs together on impact (a few tenths of a millisecond for a crowd).
    _dynamics->getSolverInfo().m_numIterations = 20;
    _dynamics->getSolverInfo().m_erp = 0.6f;
    // Sleeping and static objects keep their boxes; moved ones are updated one by one.
    _dynamics->setForceUpdateAllAabbs(false);
    // Touching surfaces take the average of their friction and bounciness (Bullet multiplies by default).
    gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
        // The callback is a Bullet global, shared by all physics worlds of the process, so it may
        // not depend on this object. Frictions 0.6 and 0.2 give 0.4 here, where multiplying would
        // give 0.12.
        return (a->getFriction() + b->getFriction()) / 2;
    };
    gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
        return (a->getRestitution() + b->getRestitution()) / 2;
    };
    _pairFilter = std::make_unique<PairFilter>();
    _pairFilter->system = this;
    // Set before the first object is added, so no pair can enter the cache unfiltered.
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_pairFilter.get());
    _contacts = std::make_unique<detail::ContactTracker>();
    _queries = std::make_unique<detail::WorldQueries>(*_dynamics, *_broadphase);
}

PhysicsSystem::~PhysicsSystem() {
    // Components torn down after their world's systems must find nothing to call back into.
    for (auto& j : _joints) {
        // Constraints leave before the bodies they point to.
        if (j->inWorld) _dynamics->removeConstraint(j->constraint.get());
        j->joint->_link.system = nullptr;
        j->joint->_link.record = nullptr;
    }
    _joints.clear();
    for (auto& r : _records) {
        if (r->inWorld) {
            if (r->kind == BodyKind::Rigid) {
                _dynamics->removeRigidBody(r->body());
            } else {
                _dynamics->removeCollisionObject(r->object.get());
            }
        }
        for (Collider* c : r->colliders) {
            c->_link.system = nullptr;
            c->_link.record = nullptr;
        }
        if (r->kind == BodyKind::Rigid) {
            r->rigidbody->_link.system = nullptr;
            r->rigidbody->_link.record = nullptr;
        }
    }
    // Pending components have no record yet, so the loops above did not reach them and their links
    // are cleared here.
    for (Collider* c : _pendingColliders) c->_link.system = nullptr, c->_link.pending = false;
    for (Rigidbody* b : _pendingBodies) b->_link.system = nullptr, b->_link.pending = false;
    for (Joint* j : _pendingJoints) j->_link.system = nullptr, j->_link.pending = false;
    _records.clear();
    // The query helper holds references to the dynamics world and the broadphase, so it goes
    // before them. The Bullet objects then go in the reverse order of their creation, as each
    // holds raw pointers to earlier ones.
    _queries.reset();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
    _dynamics.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _configuration.reset();
}

// ---- settings ------------------------------------------------------------------------------------

void PhysicsSystem::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _dynamics->setGravity(ToBt(gravity));
    // Bullet's own setGravity reaches active bodies only. This loop also covers sleeping ones and
    // wakes them, so that a crate at rest starts to fall when gravity turns.
    for (auto& r : _records) {
        if (r->kind != BodyKind::Rigid || r->kinematic || !r->rigidbody->_link.applied.useGravity) continue;
        r->body()->setGravity(ToBt(gravity));
        r->body()->activate(true);
    }
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Debug::LogError("Physics.IgnoreLayerCollision: layer numbers must be between 0 and 31 (got " +
                        std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    // Both rows are kept symmetric, so comparing row a is enough to see a change. Ignoring layers
    // 8 and 9 clears bit 9 in row 8 and bit 8 in row 9; with a equal to b both lines touch the
    // same bit.
    const std::uint32_t before = _matrix[std::size_t(a)];
    if (ignore) {
        _matrix[std::size_t(a)] &= ~(1u << b);
        _matrix[std::size_t(b)] &= ~(1u << a);
    } else {
        _matrix[std::size_t(a)] |= 1u << b;
        _matrix[std::size_t(b)] |= 1u << a;
    }
    if (_matrix[std::size_t(a)] != before) {
        // Bullet keeps the pairs it already has: every object enters the broadphase again.
        _readdAll = true;
        _dirty = true;
    }
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
    return !LayersCollide(a, b);
}

bool PhysicsSystem::LayersCollide(int a, int b) const {
    // An out-of-range layer collides with nothing, so GetIgnoreLayerCollision reports it as
    // ignored. The check also keeps the shift and the row index within range.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (_matrix[std::size_t(a)] >> b) & 1u;
}

// Decides from record state whether two objects may form a pair, whichever order Bullet passes
// them in. A kinematic body meets a static trigger, but not a static wall; a static trigger with
// no rigidbody does not see another static collider. The detectCollisions values are the applied
// ones, not the fields game code may have just changed.
bool PhysicsSystem::PairAllowed(const BodyRecord& a, const BodyRecord& b) const {
    if (&a == &b) return false;
    if (a.colliders.empty() || b.colliders.empty()) return false;
    // A trigger riding on a body never reports that body.
    if (a.rigidbody != nullptr && a.rigidbody == b.rigidbody) return false;
    if (a.kind == BodyKind::Rigid && !a.detectCollisions) return false;
    if (b.kind == BodyKind::Rigid && !b.detectCollisions) return false;
    if ((a.kind == BodyKind::Trigger && !a.rigidbody->_link.applied.detectCollisions) ||
        (b.kind == BodyKind::Trigger && !b.rigidbody->_link.applied.detectCollisions))
        return false;
    if (!LayersCollide(a.layer, b.layer)) return false;
    if (a.isDynamic() || b.isDynamic()) return true;
    // Neither moves by itself: only a trigger with a rigidbody on one side has anything to report.
    return (a.isTrigger || b.isTrigger) && (a.rigidbody != nullptr || b.rigidbody != nullptr);
}

// Counts what is in the Bullet world now: static objects and trigger riders are included,
// components still waiting for a flush are not.
int PhysicsSystem::BodyCount() const {
    return _dynamics->getNumCollisionObjects();
}

int PhysicsSystem::solverIterations() const {
    return _dynamics->getSolverInfo().m_numIterations;
}

void PhysicsSystem::SetSolverIterations(int iterations) {
    // With zero iterations the solver would resolve no contacts or joints, so the count stays at
    // one or more.
    _dynamics->getSolverInfo().m_numIterations = std::max(iterations, 1);
}

// ---- registration ----------------------------------------------------------------------------------

void PhysicsSystem::Register(Collider& c) {
    // Registering twice is harmless. The collider is only queued here, because its owner may
    // register later in the same frame; Bind looks for the owner once Flush has created the
    // bodies.
    if (c._link.system != nullptr) return;
    c._link.system = this;
    c._link.pending = true;
    c._link.serial = ++_serial;
    _pendingColliders.push_back(&c);
    _dirty = true;
}

// The collider may be queued, bound or both lists may have let go of it; each case is handled on
// its own. Unbind is told not to requeue, since the collider is leaving for good.
void PhysicsSystem::Unregister(Collider& c) {
    if (c._link.system != this) return;
    if (c._link.pending) {
        EraseValue(_pendingColliders, &c);
        c._link.pending = false;
    }
    Unbind(c, false);
    c._link.system = nullptr;
}

void PhysicsSystem::Register(Rigidbody& rb) {
    if (rb._link.system != nullptr) return;
    const GameObject* go = &rb.gameObject();
    // Both places must be searched: _bodyObjects knows bodies that Flush has created, the pending
    // list those still waiting. A refused rigidbody keeps a null system, so a later Unregister
    // returns at its first line.
    const bool taken = _bodyObjects.count(go) > 0 ||
                       std::any_of(_pendingBodies.begin(), _pendingBodies.end(),
                                   [go](const Rigidbody* other) { return &other->gameObject() == go; });
    if (taken) {
        Debug::LogError("Rigidbody: '" + go->name + "' already has a rigidbody; the second one is ignored");
        return;
    }
    rb._link.system = this;
    rb._link.pending = true;
    _pendingBodies.push_back(&rb);
    _dirty = true;
}

// Destroying the record queues its colliders again, so at the next flush they join a body further
// up or become static. Pending moves are dropped, or a re-enabled body would jump to an old
// target.
void PhysicsSystem::Unregister(Rigidbody& rb) {
    if (rb._link.system != this) return;
    if (rb._link.pending) {
        EraseValue(_pendingBodies, &rb);
        rb._link.pending = false;
    }
    if (rb._link.record != nullptr) DestroyRecord(*rb._link.record);
    rb._link.system = nullptr;
    rb._link.hasMovePosition = rb._link.hasMoveRotation = false;
}

void PhysicsSystem::Register(Joint& j) {
    if (j._link.system != nullptr) return;
    j._link.system = this;
    j._link.pending = true;
    _pendingJoints.push_back(&j);
    _dirty = true;
}

void PhysicsSystem::Unregister(Joint& j) {
    if (j._link.system != this) return;
    if (j._link.pending) {
        EraseValue(_pendingJoints, &j);
        j._link.pending = false;
    }
    // Not requeued, as the joint itself is leaving. This differs from the drops in RebuildRigid
    // and DestroyRecord, where the joint still wants to connect.
    if (j._link.record != nullptr) DropJoint(*j._link.record, false);
    j._link.system = nullptr;
    j._link.framesSet = false;  // enabled again, it takes the rest pose anew
}

// ---- records ---------------------------------------------------------------------------------------

BodyRecord& PhysicsSystem::NewRecord() {
    auto record = std::make_unique<BodyRecord>();
    // The index makes removal cheap and must match the position in _records. The record itself
    // lives on the heap, so the raw pointers held by Bullet, links and lists stay valid when the
    // vector grows or is reordered.
    record->index = _records.size();
    BodyRecord& ref = *record;
    _records.push_back(std::move(record));
    return ref;
}

// Detaches everything that points at the record, then frees it; the reference is dead on return.
// Colliders that are still registered go back to the pending list to find a new home.
void PhysicsSystem::DestroyRecord(BodyRecord& r) {
    // Constraints first: Bullet must never hold one on a body that goes away.
    while (!r.joints.empty()) DropJoint(*r.joints.back(), true);
    RemoveFromWorld(r);
    if (r.kind == BodyKind::Rigid) {
        std::vector<BodyRecord*> riders;
        // The list is taken out first, and each rider's rigidbody is cleared before Unbind, so the
        // nested DestroyRecord does not search this body's rider list while the loop runs.
        riders.swap(r.riders);
        for (BodyRecord* rider : riders) {
            rider->rigidbody = nullptr;
            if (!rider->colliders.empty()) Unbind(*rider->colliders.front(), true);
        }
        // Clearing the record here spares Unbind, which would mark a dying body's shape dirty. The
        // pending flag keeps a collider from being queued twice.
        for (Collider* c : r.colliders) {
            _contacts->Forget(*c);
            c->_link.record = nullptr;
            c->_link.child = -1;
            if (c->_link.system == this && !c->_link.pending) {
                c->_link.pending = true;
                _pendingColliders.push_back(c);
                _dirty = true;
            }
        }
        r.colliders.clear();
        r.rigidbody->_link.record = nullptr;
        _bodyObjects.erase(&r.rigidbody->gameObject());
        EraseValue(_rigidOrder, &r);
    } else if (r.kind == BodyKind::Trigger && r.rigidbody != nullptr &&
               r.rigidbody->_link.record != nullptr) {
        EraseValue(r.rigidbody->_link.record->riders, &r);
    }
    // The dirty list holds raw pointers, and the next flush would rebuild a freed record.
    if (r.shapeDirty) EraseValue(_dirtyShapes, &r);
    // Read this late because destroying riders above may have moved this record within the list.
    // The last record then takes its slot: removing index 2 of 5 puts record 4 at index 2. If this
    // is the last record, it swaps with itself.
    const std::size_t index = r.index;
    std::swap(_records[index], _records.back());
    _records[index]->index = index;
    _records.pop_back();
}

// Puts a finished record into Bullet and connects the joints that were waiting for it. The shape,
// pose and layer bits must be set before, because Bullet computes the box and the pairs while
// adding.
void PhysicsSystem::AddToWorld(BodyRecord& r) {
    if (r.inWorld) return;
    const int group = r.layerBits;
    if (r.kind == BodyKind::Rigid) {
        btRigidBody* body = r.body();
        // The mask of -1 excludes nothing; which pairs collide is up to PairFilter.
        _dynamics->addRigidBody(body, group, -1);
        if (r.kinematic) {
            // Adding a body with zero mass makes Bullet put it to sleep, and a sleeping kinematic
            // body would get no velocity from its moves. The branch below undoes this state for a
            // body that has become dynamic again.
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
            body->forceActivationState(ACTIVE_TAG);
        }
    } else {
        _dynamics->addCollisionObject(r.object.get(), group, -1);
        // Static objects sleep so that the step skips them; riders follow a body and are always awake.
        r.object->forceActivationState(r.kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }
    r.inWorld = true;
    // A constraint goes in only when both of its bodies are in the world. If the other body is
    // still out, its own AddToWorld adds the joint later; a null other means the joint hangs on
    // the world.
    for (JointRecord* j : r.joints) {
        if (j->inWorld || !j->self->inWorld || (j->other != nullptr && !j->other->inWorld)) continue;
        _dynamics->addConstraint(j->constraint.get(), !j->joint->enableCollision);
        j->inWorld = true;
    }
}

// Takes joints out before the body, as Bullet must not solve a constraint on an absent one. They
// stay in r.joints, so the next AddToWorld restores them without building them again.
void PhysicsSystem::RemoveFromWorld(BodyRecord& r) {
    if (!r.inWorld) return;
    for (JointRecord* j : r.joints) {
        if (!j->inWorld) continue;
        _dynamics->removeConstraint(j->constraint.get());
        j->inWorld = false;
    }
    if (r.kind == BodyKind::Rigid) {
        _dynamics->removeRigidBody(r.body());
    } else {
        _dynamics->removeCollisionObject(r.object.get());
    }
    r.inWorld = false;
}

// Leaving and entering the broadphase makes Bullet drop the object's pairs and ask PairFilter
// about each overlap anew. A record that is out of the world needs nothing, since adding it will
// do the same.
void PhysicsSystem::Readd(BodyRecord& r) {
    if (!r.inWorld) return;
    RemoveFromWorld(r);
    AddToWorld(r);
}

// Makes an empty record that is not yet in the world; RebuildRigid, later in the same flush, fills
// in the shape and adds it.
void PhysicsSystem::CreateRigid(Rigidbody& rb) {
    BodyRecord& r = NewRecord();
    r.kind = BodyKind::Rigid;
    r.rigidbody = &rb;
    // Compounds stay small (a few colliders): a linear child list is faster than a tree and never allocates
    // during a query.
    auto compound = std::make_unique<btCompoundShape>(false);
    // Mass 1 and unit inertia only get the body constructed. RebuildRigid ends in a forced
    // ApplyFields, which sets the real values.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), btVector3(1, 1, 1));
    r.object = std::make_unique<btRigidBody>(info);
    r.shape = std::move(compound);
    r.object->setUserPointer(&r);
    r.depth = Depth(rb.gameObject());
    rb._link.record = &r;
    rb._link.applied = {};
    _bodyObjects[&rb.gameObject()] = &rb;
    // Flush looks below these objects for colliders that now belong to the new body. The Ref lets
    // it notice an object that has gone by then.
    _ownershipRoots.emplace_back(&rb.gameObject());
    r.shapeDirty = true;
    _dirtyShapes.push_back(&r);
    _rigidOrder.push_back(&r);
    _orderDirty = true;
}

Rigidbody* PhysicsSystem::FindOwner(const Collider& c) const {
    if (_bodyObjects.empty()) return nullptr;
    // Starts at the collider's own object, so a body beside it wins over one further up. With
    // bodies on both a ragdoll's root and its arm, a collider below the arm goes to the arm.
    for (const GameObject* g = &c.gameObject(); g != nullptr; g = g->parent()) {
        auto it = _bodyObjects.find(g);
        if (it != _bodyObjects.end()) return it->second;
    }
    return nullptr;
}

// Gives a pending collider its record. A solid one below a rigidbody joins that body's compound;
// the rest get an object of their own, a Trigger record that follows its body or a Static one when
// there is no owner. The owner must have its record already, which Flush ensures by creating
// bodies first.
void PhysicsSystem::Bind(Collider& c) {
    c._link.pending = false;
    Rigidbody* owner = FindOwner(c);
    if (!c.isTrigger && owner != nullptr) {
        BodyRecord& host = *owner->_link.record;
        c._link.record = &host;
        c._link.child = static_cast<int>(host.colliders.size());
        c._link.trigger = false;
        host.colliders.push_back(&c);
        // The flag keeps the host in the dirty list once, however many colliders join it in this
        // pass.
        if (!host.shapeDirty) {
            host.shapeDirty = true;
            _dirtyShapes.push_back(&host);
        }
        return;
    }
    BodyRecord& r = NewRecord();
    r.kind = owner != nullptr ? BodyKind::Trigger : BodyKind::Static;
    r.rigidbody = owner;
    r.colliders.push_back(&c);
    r.object = std::make_unique<btCollisionObject>();
    r.object->setUserPointer(&r);
    int flags = r.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                           : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Overlaps are still detected with this flag, but the solver does not push bodies apart.
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.isTrigger = c.isTrigger;
    c._link.record = &r;
    c._link.child = 0;
    c._link.trigger = c.isTrigger;
    if (owner != nullptr) owner->_link.record->riders.push_back(&r);
    // The shape, pose and layer come first, since AddToWorld reads them.
    PlaceSingle(r);
    AddToWorld(r);
}

// Takes a collider out of its record; with requeue it returns to the pending list to be bound
// afresh. Contacts are forgotten before the link is cut. A shared body stays and is marked for a
// rebuild, while a record made for this one collider is destroyed.
void PhysicsSystem::Unbind(Collider& c, bool requeue) {
    if (BodyRecord* r = c._link.record) {
        _contacts->Forget(c);
        c._link.record = nullptr;
        c._link.child = -1;
        if (r->kind == BodyKind::Rigid) {
            EraseValue(r->colliders, &c);
            if (!r->shapeDirty) {
                r->shapeDirty = true;
                _dirtyShapes.push_back(r);
            }
            _dirty = true;
        } else {
            r->colliders.clear();
            DestroyRecord(*r);
        }
    }
    if (requeue && c._link.system == this && !c._link.pending) {
        c._link.pending = true;
        _pendingColliders.push_back(&c);
        _dirty = true;
    }
}

// Brings a one-collider record in line with its transform, shape, layer and material. Used for the
// first placement by Bind, with the record still outside the world, and for later changes by
// SyncSingle.
void PhysicsSystem::PlaceSingle(BodyRecord& r) {
    Collider& c = *r.colliders.front();
    Transform& t = c.transform();
    const glm::vec3 scale = t.lossyScale();
    const detail::ShapeDesc desc = c.DescribeShape();
    const detail::WorldShape ws = detail::MakeWorldShape(desc, t.position(), t.rotation(), scale);
    const int layer = c.gameObject().layer;
    const bool reshape = r.shape == nullptr || desc != c._link.shape || scale != c._link.scale;
    // Layer bits of zero mark a record that was not placed before; any placement sets exactly one
    // bit.
    const bool relayer = layer != r.layer || r.layerBits == 0;
    const bool wasInWorld = r.inWorld;
    // A new shape or layer invalidates the pairs Bullet holds, so the object leaves and enters
    // again. It also leaves before the old shape is freed by the assignment below. A plain move
    // takes the cheaper path at the end, which just refreshes the box.
    if (wasInWorld && (reshape || relayer)) RemoveFromWorld(r);
    if (reshape) {
        r.shape = detail::NewBulletShape(ws);
        r.object->setCollisionShape(r.shape.get());
    }
    r.layer = layer;
    // The clamp keeps the shift valid: layer 8 gives 256, and an out-of-range 40 gives bit 31.
    // PairAllowed uses the unclamped layer, which then collides with nothing.
    r.layerBits = int(1u << std::clamp(layer, 0, 31));
    c._link.shape = desc;
    c._link.scale = scale;
    c._link.layer = layer;
    c._link.version = t.version();
    ApplyMaterial(r);
    if (r.kind == BodyKind::Trigger) {
        Transform& host = r.rigidbody->transform();
        const glm::quat inv = glm::inverse(host.rotation());
        // Stores the pose relative to the body, from which WriteBack moves the trigger along
        // without reading its transform.
        r.riderPosition = inv * (ws.center - host.position());
        r.riderRotation = glm::normalize(inv * ws.rotation);
    }
    r.object->setWorldTransform(ToBt(ws.center, ws.rotation));
    if (wasInWorld && (reshape || relayer)) {
        AddToWorld(r);
    } else if (r.inWorld) {
        _dynamics->updateSingleAabb(r.object.get());
    }
}

void PhysicsSystem::ApplyMaterial(BodyRecord& r) {
    // Bullet keeps one material per object: a compound takes the average of its colliders'.
    glm::vec3 sum(0);
    for (Collider* c : r.colliders) {
        c->_link.material = c->material();
        sum += c->_link.material;
    }
    // Materials (0.6, 0, 0) and (0.2, 0.4, 0) average to (0.4, 0.2, 0), each collider counting the
    // same whatever its size. A body with no colliders gets plain friction instead of a division
    // by zero. The components are friction, bounciness and rolling friction in turn.
    const glm::vec3 m = r.colliders.empty() ? glm::vec3{0.6f, 0, 0} : sum / float(r.colliders.size());
    r.object->setFriction(std::max(m.x, 0.f));
    r.object->setRestitution(std::clamp(m.y, 0.f, 1.f));
    r.object->setRollingFriction(std::max(m.z, 0.f));
    r.object->setSpinningFriction(std::max(m.z, 0.f));
}

// Rebuilds the compound, centre of mass and inertia from the current colliders, then puts the body
// back. Any change of a child's shape, layer or place ends here, because each one can shift the
// centre and thereby all child offsets. Joints dropped on the way are requeued and connect later
// in the flush.
void PhysicsSystem::RebuildRigid(BodyRecord& r) {
    r.shapeDirty = false;
    Rigidbody& rb = *r.rigidbody;
    // Joints are expressed about the centre of mass, which may move: they reconnect below.
    while (!r.joints.empty()) DropJoint(*r.joints.back(), true);
    RemoveFromWorld(r);

    auto& compound = static_cast<btCompoundShape&>(*r.shape);
    // The compound keeps raw pointers to its children, so they must leave it before childShapes
    // frees them.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    r.childShapes.clear();

    Transform& t = rb.transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    const glm::quat inv = glm::inverse(rotation);

    struct Part {
        detail::WorldShape shape;
        glm::vec3 position;
        glm::quat rotation;
        float volume;
    };
    std::vector<Part> parts;
    parts.reserve(r.colliders.size());
    float totalVolume = 0;
    glm::vec3 weighted(0);
    int layerBits = 0;
    for (std::size_t i = 0; i < r.colliders.size(); ++i) {
        Collider& c = *r.colliders[i];
        Transform& ct = c.transform();
        const glm::vec3 scale = ct.lossyScale();
        const detail::ShapeDesc desc = c.DescribeShape();
        Part part;
        part.shape = detail::MakeWorldShape(desc, ct.position(), ct.rotation(), scale);
        // Child poses are taken relative to the rigidbody's transform without its scale; the scale
        // is already in the world shape.
        part.position = inv * (part.shape.center - position);
        part.rotation = glm::normalize(inv * part.shape.rotation);
        part.volume = detail::Volume(part.shape);
        totalVolume += part.volume;
        weighted += part.position * part.volume;
        parts.push_back(part);
        // Removals shift the list, so child numbers are assigned anew to match the order in which
        // shapes are added to the compound below.
        c._link.child = static_cast<int>(i);
        c._link.shape = desc;
        c._link.scale = scale;
        c._link.trigger = false;
        c._link.layer = c.gameObject().layer;
        c._link.version = ct.version();
        c._link.localPosition = part.position;
        c._link.localRotation = part.rotation;
        layerBits |= int(1u << std::clamp(c._link.layer, 0, 31));
    }
    // Weighted by volume, as if the body had one density. Volumes 3 and 1 at x = 0 and x = 2 give
    // a centre at x = 0.5. Without any volume the transform's origin serves.
    const glm::vec3 com = totalVolume > 0 ? weighted / totalVolume : glm::vec3(0);

    // Inertia per kilogram about the centre of mass, in the body's axes: each part's own inertia turned into
    // those axes (diagonal kept) plus the parallel-axis term.
    glm::vec3 inertia(0);
    for (const Part& part : parts) {
        const float share = totalVolume > 0 ? part.volume / totalVolume : 0;
        const glm::vec3 own = detail::LocalInertia(part.shape, share);
        const glm::mat3 m = glm::mat3_cast(part.rotation);
        const glm::vec3 d = part.position - com;
        for (int axis = 0; axis < 3; ++axis) {
            float value = 0;
            // Column k of the matrix is the part's axis k seen in body axes, so its squared
            // component weighs how much of that axis's inertia counts here. The parts of the
            // tensor off the diagonal are dropped.
            for (int k = 0; k < 3; ++k) value += m[k][axis] * m[k][axis] * own[k];
            // In the example above, the second part holds a quarter of the mass at 1.5 from the
            // centre: it adds 0.25 * 2.25 = 0.5625 about y and z, and nothing about x.
            inertia[axis] += value + share * (glm::dot(d, d) - d[axis] * d[axis]);
        }
        auto shape = detail::NewBulletShape(part.shape);
        compound.addChildShape(btTransform(ToBt(part.rotation), ToBt(part.position - com)), shape.get());
        // The record owns the child shape, as the compound does not free it.
        r.childShapes.push_back(std::move(shape));
    }
    if (parts.empty()) inertia = glm::vec3(0.1f);  // a solid ball half a metre across
    r.centerOfMass = com;
    // Bullet divides by the inertia, so a tiny floor stands in for a zero axis.
    r.inertia = glm::max(inertia, glm::vec3(1e-6f));
    r.layer = rb.gameObject().layer;
    // The bits of all child layers together: children on layers 8 and 9 give 768. Pair checks use
    // r.layer instead, the layer of the rigidbody's own object.
    r.layerBits = layerBits;
    ApplyMaterial(r);

    btRigidBody* body = r.body();
    body->setCollisionShape(&compound);
    const btTransform pose = ToBt(position + rotation * com, rotation);
    body->setWorldTransform(pose);
    // Both poses are set alike, or the shift of the centre of mass would look like a movement.
    body->setInterpolationWorldTransform(pose);
    // Forced, because the inertia has changed even when no field has. The body is out of the world
    // here, so ApplyFields does not add it by itself.
    ApplyFields(r, true);
    MarkSynced(r);
    AddToWorld(r);
    if (!r.kinematic) body->activate(true);
}

// Copies the rigidbody's public fields to Bullet, clamped to values it can work with. Called
// often, so it returns early when nothing differs from the last applied set; force skips that
// test.
void PhysicsSystem::ApplyFields(BodyRecord& r, bool force) {
    Rigidbody& rb = *r.rigidbody;
    Rigidbody::Applied want;
    want.mass = std::max(rb.mass, 1e-4f);
    want.drag = std::max(rb.drag, 0.f);
    want.angularDrag = std::max(rb.angularDrag, 0.f);
    want.useGravity = rb.useGravity;
    want.isKinematic = rb.isKinematic;
    want.detectCollisions = rb.detectCollisions;
    want.constraints = rb.constraints;
    want.sleepThreshold = std::max(rb.sleepThreshold, 0.f);
    Rigidbody::Applied& applied = rb._link.applied;
    const bool same =
        want.mass == applied.mass && want.drag == applied.drag &&
        want.sleepThreshold == applied.sleepThreshold && want.angularDrag == applied.angularDrag &&
        want.useGravity == applied.useGravity && want.isKinematic == applied.isKinematic &&
        want.detectCollisions == applied.detectCollisions && want.constraints == applied.constraints;
    if (same && !force) return;
    // The broadphase and Bullet's body lists depend on these two.
    const bool readd =
        r.inWorld && (want.isKinematic != r.kinematic || want.detectCollisions != r.detectCollisions);
    // Removed while the old flags still stand, so Bullet takes it out of the lists it was put into
    // under them.
    if (readd) RemoveFromWorld(r);

    btRigidBody* body = r.body();
    if (want.isKinematic) {
        // Bullet treats zero mass as unmovable by forces; the kinematic flag on top lets it be
        // moved by code and push others.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The stored inertia is per kilogram, so a change of mass needs no new shape: 0.1 at 20 kg
        // gives 2.
        body->setMassProps(want.mass, ToBt(r.inertia * want.mass));
    }
    body->updateInertiaTensor();
    if (want.useGravity && !want.isKinematic) {
        // This flag must agree with useGravity, because Bullet otherwise hands the world's gravity
        // to a body when it is added or when the world's value changes.
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(_gravity));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // Bullet keeps (1 - damping) to the power of dt, so this form yields exp(-drag * dt) and stays
    // below 1 for common drags. Drag 1 becomes 0.632, leaving 37 percent of the speed after one
    // second.
    body->setDamping(1 - std::exp(-want.drag), 1 - std::exp(-want.angularDrag));
    // An energy per kilogram: a speed for moving, and a turning rate scaled by how far the mass sits from
    // the centre (slender limbs may turn faster than a ball before they count as moving).
    const float speed = std::sqrt(2 * want.sleepThreshold);
    // The radius of gyration turns a speed into a turning rate. A threshold of 0.005 gives 0.1
    // m/s; with an inertia of 0.1 per kilogram the radius is 0.316 and the turning limit 0.316
    // rad/s.
    const float gyration = std::sqrt(std::max((r.inertia.x + r.inertia.y + r.inertia.z) / 3, 1e-6f));
    body->setSleepingThresholds(speed, speed / gyration);
    auto free = [&](RigidbodyConstraints flag) { return btScalar(HasFlag(want.constraints, flag) ? 0 : 1); };
    body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                    free(RigidbodyConstraints::FreezePositionY),
                                    free(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                     free(RigidbodyConstraints::FreezeRotationY),
                                     free(RigidbodyConstraints::FreezeRotationZ)));
    if (want.isKinematic != r.kinematic && !want.isKinematic) body->activate(true);
    r.kinematic = want.isKinematic;
    r.detectCollisions = want.detectCollisions;
    // Stored before the body goes back in, as the pair filter reads these values for the body's
    // triggers.
    applied = want;
    if (readd) AddToWorld(r);
}

// ---- joints ----------------------------------------------------------------------------------------

void PhysicsSystem::TryConnect(Joint& j) {
    // Connects the joint if both ends are ready, or queues it again. The frames of the rest pose
    // are stored at the first success and used again whenever a rebuild drops the joint.
    Rigidbody* self = j.gameObject().GetComponent<Rigidbody>();
    BodyRecord* a = self != nullptr ? self->_link.record : nullptr;
    Rigidbody* otherBody = j.connectedBody.Get();
    // Tells a joint meant for the world, whose id is null, from one whose body cannot be found at
    // the moment. The second must wait, or it would be pinned to the world.
    const bool wantsOther = !j.connectedBody.id().IsNull();
    BodyRecord* b = otherBody != nullptr ? otherBody->_link.record : nullptr;
    if (a != nullptr && a == b) {
        Debug::LogError("Joint on '" + j.gameObject().name + "' is connected to its own rigidbody; it does nothing");
        return;
    }
    if (a == nullptr || a->shapeDirty || (wantsOther && (b == nullptr || b->shapeDirty))) {
        // _dirty is left alone: the joint waits until another change makes Flush run, instead of
        // using up passes that cannot help it. A dirty shape counts as not ready because its
        // centre of mass may be out of date.
        j._link.pending = true;
        _pendingJoints.push_back(&j);
        return;
    }

    auto& link = j._link;
    if (!link.framesSet) {
        Transform& jt = j.transform();
        const glm::vec3 pivot = jt.TransformPoint(j.anchor);
        const glm::vec3 axis = SafeNormal(jt.TransformDirection(j.axis), {1, 0, 0});
        glm::vec3 swing = jt.TransformDirection(j.swingAxis);
        // Makes the swing axis perpendicular to the main one: axis (1, 0, 0) with swing (1, 1, 0)
        // leaves (0, 1, 0). If the two are parallel nothing is left, so a cross product with a
        // world axis supplies one; y is avoided when the main axis is close to it.
        swing = swing - axis * glm::dot(swing, axis);
        if (glm::length(swing) < 1e-4f)
            swing = glm::cross(axis, std::abs(axis.y) < 0.9f ? glm::vec3{0, 1, 0} : glm::vec3{1, 0, 0});
        swing = glm::normalize(swing);
        glm::mat3 frame;
        if (j.type == JointType::ConeTwist) {
            frame = glm::mat3(axis, swing, glm::cross(axis, swing));  // Bullet twists about the frame's x
        } else {
            frame = glm::mat3(swing, glm::cross(axis, swing), axis);  // and hinges about its z
        }
        const glm::quat frameRotation = glm::normalize(glm::quat_cast(frame));
        Transform& st = self->transform();
        const glm::quat selfInv = glm::inverse(st.rotation());
        // Relative to each transform rather than to the centre of mass, so the stored frames
        // outlive a rebuild that moves the centre.
        link.selfPosition = selfInv * (pivot - st.position());
        link.selfRotation = glm::normalize(selfInv * frameRotation);
        if (otherBody != nullptr) {
            Transform& ot = otherBody->transform();
            const glm::quat otherInv = glm::inverse(ot.rotation());
            link.otherPosition = otherInv * (pivot - ot.position());
            link.otherRotation = glm::normalize(otherInv * frameRotation);
        } else {
            // Without another body the frame stays in world space, which matches the fixed body
            // used below.
            link.otherPosition = pivot;
            link.otherRotation = frameRotation;
        }
        link.framesSet = true;
    }
    // Bullet wants frames about the centre of mass, so the current offset is taken off here at
    // each connection.
    const btTransform frameSelf(ToBt(link.selfRotation), ToBt(link.selfPosition - a->centerOfMass));
    const btTransform frameOther(
        ToBt(link.otherRotation),
        ToBt(b != nullptr ? link.otherPosition - b->centerOfMass : link.otherPosition));
    btRigidBody& bodyOther = b != nullptr ? *b->body() : btTypedConstraint::getFixedBody();

    auto record = std::make_unique<JointRecord>();
    record->joint = &j;
    record->self = a;
    record->other = b;
    if (j.type == JointType::ConeTwist) {
        auto cone = std::make_unique<btConeTwistConstraint>(bodyOther, *a->body(), frameOther, frameSelf);
        // Bullet takes the limit about the frame's z first and then the one about its y, which is
        // the swing axis; hence swing2Limit comes before swing1Limit.
        cone->setLimit(glm::radians(std::max(j.swing2Limit, 0.f)), glm::radians(std::max(j.swing1Limit, 0.f)),
                       glm::radians(std::max(j.twistLimit, 0.f)));
        record->constraint = std::move(cone);
    } else {
        // Limits from -30 to 90 degrees become -90 to 30. With the low limit above the high one no
        // limit is set, and the hinge turns freely.
        auto hinge = std::make_unique<btHingeConstraint>(bodyOther, *a->body(), frameOther, frameSelf, false);
        // Bullet measures the hinge angle the other way round from the right-hand turn of this body.
        if (j.lowLimit <= j.highLimit) hinge->setLimit(glm::radians(-j.highLimit), glm::radians(-j.lowLimit));
        record->constraint = std::move(hinge);
    }
    // Both bodies list the joint, so that whichever is rebuilt, removed or destroyed first can
    // detach it.
    a->joints.push_back(record.get());
    if (b != nullptr) b->joints.push_back(record.get());
    link.record = record.get();
    if (a->inWorld && (b == nullptr || b->inWorld)) {
        // Bullet's second argument switches collisions between the linked bodies off, hence the
        // negation.
        _dynamics->addConstraint(record->constraint.get(), !j.enableCollision);
        record->inWorld = true;
    }
    _joints.push_back(std::move(record));
}

// Detaches the joint from Bullet and from both bodies, then frees its record, so jr must not be
// used after the call. Loops over r.joints therefore take the last element until the list is empty
// rather than iterate.
void PhysicsSystem::DropJoint(JointRecord& jr, bool requeue) {
    if (jr.inWorld) _dynamics->removeConstraint(jr.constraint.get());
    jr.inWorld = false;
    EraseValue(jr.self->joints, &jr);
    if (jr.other != nullptr) EraseValue(jr.other->joints, &jr);
    Joint& j = *jr.joint;
    j._link.record = nullptr;
    if (requeue && j._link.system == this && !j._link.pending) {
        j._link.pending = true;
        _pendingJoints.push_back(&j);
        _dirty = true;
    }
    auto it = std::find_if(_joints.begin(), _joints.end(), [&](const auto& p) { return p.get() == &jr; });
    if (it != _joints.end()) _joints.erase(it);
}

// ---- flush -------------------------------------------------------------------------------------------

void PhysicsSystem::Flush() {
    // Each pass can leave work for another (a rebuilt body drops its joints, which reconnect); a few passes
    // settle everything the component side can ask for.
    for (int pass = 0; pass < 4 && _dirty; ++pass) {
        // Cleared at the start, so that work raised during this pass sets it again and earns
        // another pass.
        _dirty = false;
        std::vector<Rigidbody*> bodies;
        // Each list is swapped out before its loop, since the calls inside may add to the member
        // list.
        bodies.swap(_pendingBodies);
        for (Rigidbody* rb : bodies) {
            rb->_link.pending = false;
            CreateRigid(*rb);
        }
        // A new rigidbody takes over the colliders below it that were static or belonged to a body above.
        std::vector<Ref<GameObject>> roots;
        roots.swap(_ownershipRoots);
        for (const Ref<GameObject>& root : roots) {
            GameObject* go = root.Get();
            if (go == nullptr) continue;
            _scratchColliders.clear();
            go->GetComponentsInChildren(_scratchColliders, false);
            for (Collider* c : _scratchColliders) {
                if (c->_link.system != this || c->_link.record == nullptr) continue;
                const Rigidbody* current = c->_link.record->rigidbody;
                // The nearest body may be unchanged, for instance when another body sits between
                // the new one and the collider; then the collider stays where it is. One that has
                // to move is bound again a few lines below, in this same pass.
                if (FindOwner(*c) != current) Unbind(*c, true);
            }
        }
        // After the bodies, so that FindOwner sees new ones, and before the shapes, so that a body
        // gaining five colliders is rebuilt once.
        std::vector<Collider*> colliders;
        colliders.swap(_pendingColliders);
        for (Collider* c : colliders)
            if (c->_link.pending && c->_link.system == this) Bind(*c);
        std::vector<BodyRecord*> shapes;
        shapes.swap(_dirtyShapes);
        for (BodyRecord* r : shapes)
            if (r->shapeDirty) RebuildRigid(*r);
        // Joints come after the shapes because their frames need the final centres of mass.
        std::vector<Joint*> joints;
        joints.swap(_pendingJoints);
        for (Joint* j : joints)
            if (j->_link.pending && j->_link.system == this) {
                j->_link.pending = false;
                TryConnect(*j);
            }
        if (_readdAll) {
            _readdAll = false;
            for (auto& r : _records) Readd(*r);
        }
    }
    if (_orderDirty) {
        _orderDirty = false;
        // Parents go first for WriteBack. The stable sort leaves bodies of equal depth in their
        // existing order.
        std::stable_sort(_rigidOrder.begin(), _rigidOrder.end(),
                         [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    }
}

// Makes one body current without a full sync: a pending one gets its record, and changed fields
// are applied. The record can still be null afterwards, for a rigidbody that is not registered.
void PhysicsSystem::Prepare(Rigidbody& rb) {
    Flush();
    if (rb._link.record != nullptr) ApplyFields(*rb._link.record, false);
}

// ---- transform sync ------------------------------------------------------------------------------

void PhysicsSystem::SyncTransforms() {
    SyncBodies();
}

void PhysicsSystem::SyncBodies() {
    Flush();
    // Emptied after Flush, which uses the same scratch list for its ownership search.
    _scratchColliders.clear();
    for (std::size_t i = 0; i < _records.size(); ++i) {
        BodyRecord& r = *_records[i];
        if (r.kind == BodyKind::Rigid) {
            SyncRigid(r);
        } else {
            SyncSingle(r);
        }
    }
    // Colliders that changed owner or turned trigger/solid leave their records only now: the loop above
    // walks the record list.
    std::vector<Collider*> rebind;
    // Taken out of the shared scratch list, because the Flush below may overwrite it.
    rebind.swap(_scratchColliders);
    for (Collider* c : rebind) Unbind(*c, true);
    Flush();
}

// True when the collider must move to another record (re-parented, trigger flag flipped).
bool PhysicsSystem::CheckCollider(Collider& c) {
    if (c.isTrigger != c._link.trigger) return true;
    // The walk up the parents is worth its cost only when the transform has changed since the last
    // sync.
    if (c.transform().version() != c._link.version) {
        const BodyRecord* r = c._link.record;
        const Rigidbody* expected = r->kind == BodyKind::Static ? nullptr : r->rigidbody;
        if (FindOwner(c) != expected) return true;
    }
    return false;
}

// Updates a static object or a trigger rider if something about it changed. One that must change
// records is put on the scratch list and left untouched here.
void PhysicsSystem::SyncSingle(BodyRecord& r) {
    Collider& c = *r.colliders.front();
    if (CheckCollider(c)) {
        _scratchColliders.push_back(&c);
        return;
    }
    if (c.material() != c._link.material) ApplyMaterial(r);
    Transform& t = c.transform();
    const bool moved = t.version() != c._link.version;
    const bool changed = c.DescribeShape() != c._link.shape || c.gameObject().layer != c._link.layer;
    if (!moved && !changed) return;
    btVector3 oldMin, oldMax;
    // The old box has to be read before PlaceSingle replaces the shape and pose. A body resting on
    // a platform that is moved away lies in the old box, not in the new one.
    r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), oldMin, oldMax);
    PlaceSingle(r);
    if (r.kind == BodyKind::Static) {
        // Bodies asleep on (or in) something that moved must notice, where it was and where it is.
        WakeInAabb(oldMin, oldMax);
        btVector3 newMin, newMax;
        r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), newMin, newMax);
        WakeInAabb(newMin, newMax);
    }
}

void PhysicsSystem::WakeInAabb(const btVector3& min, const btVector3& max) {
    detail::ForEachProxyInAabb(*_broadphase, min, max, [](btDbvtProxy* proxy) {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Static and kinematic objects are skipped; waking static ones would make the step spend
        // time on them.
        if (!object->isStaticOrKinematicObject()) object->activate(true);
    });
}

// Carries changes of one rigidbody into Bullet: fields, layer, pose, then the colliders in its
// compound. Shape changes are only marked here, and the flush at the end of SyncBodies does the
// rebuild.
void PhysicsSystem::SyncRigid(BodyRecord& r) {
    Rigidbody& rb = *r.rigidbody;
    ApplyFields(r, false);
    GameObject& go = rb.gameObject();
    if (go.layer != r.layer) {
        r.layer = go.layer;
        // The pairs were filtered by the old layer, so they are formed again.
        Readd(r);
    }
    auto& link = rb._link;
    Transform& t = rb.transform();
    const bool moved = t.version() != link.version;
    if (moved || link.hasMovePosition || link.hasMoveRotation) {
        glm::vec3 position;
        glm::quat rotation;
        if (moved) {
            position = t.position();
            rotation = t.rotation();
        } else {
            // With just a move request, the current body pose fills in the part not asked for:
            // MovePosition alone keeps the rotation. If the transform moved too, its pose is the
            // base, and a request still overrides it.
            RigidPose(r, position, rotation);
        }
        if (link.hasMovePosition) position = link.movePosition;
        if (link.hasMoveRotation) rotation = glm::normalize(link.moveRotation);
        btRigidBody* body = r.body();
        const btTransform pose = ToBt(position + rotation * r.centerOfMass, rotation);
        // A kinematic body gets its velocity from the move (Bullet derives it at the step); a dynamic one
        // is teleported and keeps its velocity.
        body->setWorldTransform(pose);
        if (!r.kinematic) {
            // Bullet derives a kinematic velocity from the gap between this pose and the world
            // pose, so the gap is closed for dynamic bodies and left open for kinematic ones.
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            // For a kinematic body the flags stay set, since WriteBack uses them to know that its
            // transform must be updated.
            link.hasMovePosition = link.hasMoveRotation = false;
        }
        if (r.inWorld) _dynamics->updateSingleAabb(body);
        if (moved) {
            link.version = t.version();
            const int depth = Depth(go);
            if (depth != r.depth) {
                r.depth = depth;
                _orderDirty = true;
            }
        }
    }
    // Children: re-parented, flipped to trigger, reshaped or moved relative to the body.
    bool reshape = false;
    glm::vec3 bodyPosition(0);
    glm::quat bodyInverse(1, 0, 0, 0);
    bool haveBodyPose = false;
    for (Collider* c : r.colliders) {
        if (CheckCollider(*c)) {
            _scratchColliders.push_back(c);
            continue;
        }
        if (c->DescribeShape() != c->_link.shape || c->gameObject().layer != c->_link.layer) reshape = true;
        if (c->material() != c->_link.material) ApplyMaterial(r);
        Transform& ct = c->transform();
        if (ct.version() == c->_link.version) continue;
        if (!haveBodyPose) {
            // The transform is used, not a requested target: the children still sit around the
            // transform until WriteBack moves it.
            bodyPosition = t.position();
            bodyInverse = glm::inverse(t.rotation());
            haveBodyPose = true;
        }
        const glm::vec3 scale = ct.lossyScale();
        const detail::WorldShape ws =
            detail::MakeWorldShape(c->_link.shape, ct.position(), ct.rotation(), scale);
        // Moving the whole body changes each child's version but not its place within the body.
        // Such a child just has its version noted below; a child that slid by 1 cm relative to the
        // body causes a rebuild.
        if (!NearlyEqual(scale, c->_link.scale) ||
            !NearlyEqual(bodyInverse * (ws.center - bodyPosition), c->_link.localPosition) ||
            !NearlyEqual(glm::normalize(bodyInverse * ws.rotation), c->_link.localRotation)) {
            reshape = true;
        } else {
            c->_link.version = ct.version();
        }
    }
    if (reshape && !r.shapeDirty) {
        r.shapeDirty = true;
        _dirtyShapes.push_back(&r);
        _dirty = true;
    }
}

// Records the current versions of the body, its colliders and its riders as already seen. Without
// this, the poses that WriteBack itself sets would look like moves by game code at the next sync,
// and each body would be teleported and woken.
void PhysicsSystem::MarkSynced(BodyRecord& r) {
    Transform& t = r.rigidbody->transform();
    (void)t.localToWorldMatrix();  // reading clears the dirty chain, so later parent moves bump the version
    r.rigidbody->_link.version = t.version();
    for (Collider* c : r.colliders) {
        Transform& ct = c->transform();
        (void)ct.localToWorldMatrix();
        c->_link.version = ct.version();
    }
    for (BodyRecord* rider : r.riders) {
        Collider* c = rider->colliders.front();
        Transform& ct = c->transform();
        (void)ct.localToWorldMatrix();
        c->_link.version = ct.version();
    }
}

void PhysicsSystem::WriteBack() {
    // Parents first: writing a parent drags its children along, and the child's own write then
    // puts it at its simulated pose. In the other order the parent's move would shift a child that
    // was already placed.
    for (BodyRecord* r : _rigidOrder) {
        Rigidbody& rb = *r->rigidbody;
        auto& link = rb._link;
        btRigidBody* body = r->body();
        // A kinematic body has news only if a move was requested; a dynamic one is skipped while
        // it sleeps. The flags are read here before the next line clears them.
        const bool write = r->kinematic ? (link.hasMovePosition || link.hasMoveRotation) : body->isActive();
        link.hasMovePosition = link.hasMoveRotation = false;
        if (!write) continue;
        glm::vec3 position;
        glm::quat rotation;
        RigidPose(*r, position, rotation);
        rb.transform().SetPositionAndRotation(position, rotation);
        // Riders are outside the solver, so they are carried along by their stored local pose.
        for (BodyRecord* rider : r->riders)
            rider->object->setWorldTransform(
                ToBt(position + rotation * rider->riderPosition, rotation * rider->riderRotation));
    }
    // Only now: writing a parent body moves its children, whose versions must include that.
    for (BodyRecord* r : _rigidOrder) MarkSynced(*r);
}

// ---- the step --------------------------------------------------------------------------------------

void PhysicsSystem::OnFixedStep(float dt) {
    // Written this way round so that a NaN is turned away along with zero and negative values.
    if (!(dt > 0)) return;
    SyncBodies();
    for (BodyRecord* r : _rigidOrder) {
        const btRigidBody* body = r->body();
        // Saved before the solver changes them, so the speed a body had on its way into a contact
        // is still known when contacts are handed out.
        r->stepVelocity = ToGlm(body->getLinearVelocity());
        r->stepAngularVelocity = ToGlm(body->getAngularVelocity());
    }
    // With zero substeps Bullet takes a single step of exactly dt, instead of dividing time into
    // its own fixed slices.
    _dynamics->stepSimulation(dt, 0);
    for (BodyRecord* r : _rigidOrder) {
        if (!r->kinematic) continue;
        const btRigidBody* body = r->body();
        // A kinematic body's velocity is derived during the step, so the value saved above was
        // that of the previous one.
        r->stepVelocity = ToGlm(body->getLinearVelocity());
        r->stepAngularVelocity = ToGlm(body->getAngularVelocity());
    }
    WriteBack();
    // Queries after the step must see the bodies where they ended, not where they started.
    _dynamics->updateAabbs();
    // Contacts come last, when transforms, velocities and boxes all describe the end of the step.
    _contacts->Collect(*_dispatcher);
    _contacts->Dispatch();
}
// ---- queries -------------------------------------------------------------------------------------

detail::QueryFilter PhysicsSystem::Filter(int layerMask, QueryTriggerInteraction triggers) const {
    detail::QueryFilter f;
    f.layerMask = layerMask;
    // An explicit choice wins over the world's setting: Collide reports triggers even when
    // queriesHitTriggers is false, and the setting counts for UseGlobal alone.
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return f;
}

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
                            float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Flush rather than SyncBodies: new and removed colliders are settled, but the walk over all
    // records that finds moved transforms would be too costly for each query.
    Flush();
    return _queries->Raycast(origin, direction, hit, maxDistance, Filter(layerMask, triggers));
}

int PhysicsSystem::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                              std::span<RaycastHit> results, std::vector<RaycastHit>* grow, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers) {
    Flush();
    // Exactly one of results and grow is meant to be used; the wrappers in Physics pass an empty
    // span or a null pointer for the other.
    return _queries->RaycastAll(origin, direction, results, grow, maxDistance, Filter(layerMask, triggers));
}

bool PhysicsSystem::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                               RaycastHit* hit, float maxDistance, int layerMask,
                               QueryTriggerInteraction triggers) {
    Flush();
    return _queries->SphereCast(origin, radius, direction, hit, maxDistance, Filter(layerMask, triggers));
}

int PhysicsSystem::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                 std::span<RaycastHit> results, std::vector<RaycastHit>* grow,
                                 float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    Flush();
    return _queries->SphereCastAll(origin, radius, direction, results, grow, maxDistance,
                                   Filter(layerMask, triggers));
}

int PhysicsSystem::OverlapSphere(const glm::vec3& position, float radius, std::span<Collider*> results,
                                 std::vector<Collider*>* grow, int layerMask,
                                 QueryTriggerInteraction triggers) {
    Flush();
    return _queries->OverlapSphere(position, radius, results, grow, Filter(layerMask, triggers));
}

}  // namespace engine
