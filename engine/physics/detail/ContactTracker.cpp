/*
 * Builds collision and trigger events from the contacts Bullet leaves after a step. Collect turns
 * manifold points into contacts keyed by collider serials, sorts and groups them into pairs, then
 * merges these with the previous step's pairs to find enters, stays and exits. Dispatch hands each
 * event to both sides. Events refer to contacts by index, so Dispatch has to run before the next
 * Collect clears them. Forget edits the remembered pairs only, which leaves queued events to be
 * checked for liveness on delivery.
 */
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyRecord.h"
#include "engine/physics/detail/BulletMath.h"

namespace engine::detail {
namespace {

// Solid contacts count within the usual contact offset; triggers need a real overlap.
constexpr float kTouchDistance = 0.01f;

BodyRecord* RecordOf(const btCollisionObject* object) {
    return static_cast<BodyRecord*>(object->getUserPointer());
}

// Uses the velocities saved before the step, because the solver has already changed the current
// ones by the time contacts are read. Static and trigger records count as motionless.
glm::vec3 PointVelocity(const BodyRecord* record, const glm::vec3& point) {
    if (record == nullptr || record->kind != BodyKind::Rigid) return glm::vec3(0);
    const glm::vec3 com = ToGlm(record->body()->getCenterOfMassPosition());
    return record->stepVelocity + glm::cross(record->stepAngularVelocity, point - com);
}

}  // namespace

bool ContactTracker::Live(const Collider* collider, ObjectId id) {
    // The id is resolved before the collider is dereferenced, since the pointer may outlive its
    // object. A null record means the collider has left the simulation.
    return collider != nullptr && Object::Resolve(id) == collider && collider->_link.record != nullptr;
}

// A static side counts as asleep, so a sleeping body on static ground is resting. The collider
// pointers are read without a liveness check, so a pair must be forgotten before its collider goes
// away.
bool ContactTracker::Resting(const Pair& pair) {
    auto asleep = [](const Collider* c) {
        const BodyRecord* r = c->_link.record;
        return r != nullptr && (r->kind == BodyKind::Static || !r->object->isActive());
    };
    return asleep(pair.colliderA) && asleep(pair.colliderB);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    _contacts.clear();
    _order = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Neither side moved: the manifold was not refreshed, the pair is carried over below.
        if (!o0->isActive() && !o1->isActive()) continue;
        BodyRecord* r0 = RecordOf(o0);
        BodyRecord* r1 = RecordOf(o1);
        if (r0 == nullptr || r1 == nullptr) continue;
        const bool trigger = r0->isTrigger || r1->isTrigger;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // A positive distance is a gap: 0.005 still counts as touching between solids, but not
            // for a trigger.
            if (pt.getDistance() > (trigger ? 0.f : kTouchDistance)) continue;
            Collider* c0 = r0->ColliderAt(pt.m_index0);
            Collider* c1 = r1->ColliderAt(pt.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
            Contact c;
            c.a = c0->_link.serial;
            c.b = c1->_link.serial;
            // std::sort is not stable, so this number keeps a pair's contacts in the order they
            // were found.
            c.order = _order++;
            c.colliderA = c0;
            c.colliderB = c1;
            c.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
            c.normal = ToGlm(pt.m_normalWorldOnB);
            c.separation = float(pt.getDistance());
            c.impulse = float(pt.getAppliedImpulse());
            // Bullet may list the two bodies either way round, so the lower serial becomes a and
            // the pair keeps one key across steps. Serials 7 and 3 are swapped to 3 and 7, and a
            // normal of (0, 1, 0) turns into (0, -1, 0) to keep pointing from b towards a.
            if (c.a > c.b) {
                std::swap(c.a, c.b);
                std::swap(c.colliderA, c.colliderB);
                c.normal = -c.normal;
            }
            _contacts.push_back(c);
        }
    }
    std::sort(_contacts.begin(), _contacts.end(), [](const Contact& x, const Contact& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.order < y.order;
    });

    _current.clear();
    // Each run of equal keys becomes one pair, even when its points came from several manifolds.
    // Keys (3,7), (3,7), (4,5) give a pair with first 0 and count 2, then one with first 2 and
    // count 1.
    for (std::size_t i = 0; i < _contacts.size();) {
        std::size_t end = i + 1;
        while (end < _contacts.size() && _contacts[end].a == _contacts[i].a &&
               _contacts[end].b == _contacts[i].b)
            ++end;
        Pair p;
        p.a = _contacts[i].a;
        p.b = _contacts[i].b;
        p.first = static_cast<std::uint32_t>(i);
        p.count = static_cast<std::uint32_t>(end - i);
        _current.push_back(p);
        i = end;
    }
    for (Pair& p : _current) {
        p.colliderA = _contacts[p.first].colliderA;
        p.colliderB = _contacts[p.first].colliderB;
        p.idA = p.colliderA->GetId();
        p.idB = p.colliderB->GetId();
        p.trigger = p.colliderA->_link.trigger || p.colliderB->_link.trigger;
        const Contact& first = _contacts[p.first];
        p.relativeVelocity = PointVelocity(p.colliderB->_link.record, first.point) -
                             PointVelocity(p.colliderA->_link.record, first.point);
        for (std::uint32_t k = 0; k < p.count; ++k) {
            const Contact& c = _contacts[p.first + k];
            // Adds up normal impulses only; Bullet keeps friction impulses separately. The normal
            // points towards a, so the sum is what a received.
            p.impulse += c.normal * c.impulse;
        }
    }

    _events.clear();
    _next.clear();
    auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    std::size_t i = 0, j = 0;
    // Merges two lists sorted by the same key. Current (1,2), (3,4) against previous (3,4), (5,6)
    // yields Enter for (1,2), Stay for (3,4), and an Exit or a silent carry-over for (5,6).
    while (i < _current.size() || j < _previous.size()) {
        if (j == _previous.size() || (i < _current.size() && less(_current[i], _previous[j]))) {
            _events.push_back({Kind::Enter, _current[i]});
            _next.push_back(_current[i++]);
        } else if (i == _current.size() || less(_previous[j], _current[i])) {
            Pair gone = _previous[j++];
            // The old range pointed into contacts that have since been cleared, so it must not be
            // used again.
            gone.count = 0;
            // Sleeping pairs are skipped while reading manifolds, so their absence does not mean
            // they parted. Keeping them makes the next contact after waking a Stay instead of a
            // second Enter.
            if (Resting(gone)) {
                gone.resting = true;
                _next.push_back(gone);
            } else {
                gone.relativeVelocity = glm::vec3(0);
                gone.impulse = glm::vec3(0);
                _events.push_back({Kind::Exit, gone});
            }
        } else {
            _events.push_back({Kind::Stay, _current[i]});
            _next.push_back(_current[i++]);
            ++j;
        }
    }
    // The list was filled in key order, which the next merge relies on; swapping also reuses both
    // allocations.
    _previous.swap(_next);
}

void ContactTracker::Forget(const Collider& collider) {
    const Collider* c = &collider;
    // Removal keeps the order of the remaining pairs, so the list stays fit for merging.
    std::erase_if(_previous, [c](const Pair& p) { return p.colliderA == c || p.colliderB == c; });
}

void ContactTracker::Dispatch() {
    // Index loop over a list no callback can reach: Forget only edits the pair lists.
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const Event event = _events[i];
        // Side a is told first. Liveness is tested again for side b, so a callback that takes
        // either collider out of the simulation suppresses the second delivery.
        Deliver(event, true);
        Deliver(event, false);
    }
    _events.clear();
}

void ContactTracker::Deliver(const Event& event, bool sideA) {
    const Pair& p = event.pair;
    Collider* self = sideA ? p.colliderA : p.colliderB;
    Collider* other = sideA ? p.colliderB : p.colliderA;
    if (!Live(self, sideA ? p.idA : p.idB) || !Live(other, sideA ? p.idB : p.idA)) return;

    Rigidbody* selfBody = self->_link.record->rigidbody;
    Rigidbody* otherBody = other->_link.record->rigidbody;
    GameObject* targets[2] = {&self->gameObject(), nullptr};
    // The body may sit on a parent object, which then hears the event too; the comparison stops a
    // shared object from being called twice.
    if (selfBody != nullptr && &selfBody->gameObject() != targets[0]) targets[1] = &selfBody->gameObject();

    Collision collision;
    if (!p.trigger) {
        collision.collider = other;
        collision.rigidbody = otherBody;
        collision.gameObject = &other->gameObject();
        collision.transform = &other->transform();
        // Stored values are seen from a, so side b gets them negated: the velocity is always other
        // minus self, the impulse what self received.
        collision.relativeVelocity = sideA ? p.relativeVelocity : -p.relativeVelocity;
        collision.impulse = sideA ? p.impulse : -p.impulse;
        // This buffer is reused by each delivery, so the span handed to callbacks is good only
        // during the call. Exit events have a count of 0 and pass an empty span.
        _points.clear();
        for (std::uint32_t k = 0; k < p.count; ++k) {
            const Contact& c = _contacts[p.first + k];
            _points.push_back({c.point, sideA ? c.normal : -c.normal, c.separation, self, other});
        }
        collision.contacts = std::span<const ContactPoint>(_points.data(), _points.size());
    }

    for (GameObject* target : targets) {
        if (target == nullptr) continue;
        const auto& components = target->components();
        const std::size_t count = components.size();
        // The count taken beforehand leaves out components appended by a callback, and the live
        // size check guards against a list that shrank.
        for (std::size_t k = 0; k < count && k < components.size(); ++k) {
            Component* c = components[k].get();
            if (c->IsDestroyPending()) continue;
            if (p.trigger) {
                switch (event.kind) {
                    case Kind::Enter:
                        c->OnTriggerEnter(*other);
                        break;
                    case Kind::Stay:
                        c->OnTriggerStay(*other);
                        break;
                    case Kind::Exit:
                        c->OnTriggerExit(*other);
                        break;
                }
            } else {
                switch (event.kind) {
                    case Kind::Enter:
                        c->OnCollisionEnter(collision);
                        break;
                    case Kind::Stay:
                        c->OnCollisionStay(collision);
                        break;
                    case Kind::Exit:
                        c->OnCollisionExit(collision);
                        break;
                }
            }
        }
    }
}

}  // namespace engine::detail
