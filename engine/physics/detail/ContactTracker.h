#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btDispatcher;

namespace engine {
class Collider;
}

namespace engine::detail {

/// Turns Bullet's contact manifolds into enter/stay/exit events per pair of colliders and delivers them
/// to the components of both objects after the step.
class ContactTracker {
public:
    ContactTracker() = default;

    /// Reads the manifolds left by a step and compares them with the pairs of the step before.
    void Collect(btDispatcher& dispatcher);
    /// Delivers the events found by the last Collect. Callbacks may destroy, disable or add anything:
    /// an event whose collider left the simulation meanwhile is dropped.
    void Dispatch();
    /// Drops every pair with this collider without an exit event (it left the simulation).
    void Forget(const Collider& collider);
    std::size_t PairCount() const { return _previous.size(); }

private:
    enum class Kind : std::uint8_t { Enter, Stay, Exit };
    struct Contact {
        std::uint64_t a, b;
        std::uint32_t order;
        Collider* colliderA;
        Collider* colliderB;
        glm::vec3 point;
        /// From b towards a.
        glm::vec3 normal;
        float separation;
        float impulse;
    };
    struct Pair {
        std::uint64_t a = 0, b = 0;
        ObjectId idA, idB;
        Collider* colliderA = nullptr;
        Collider* colliderB = nullptr;
        bool trigger = false;
        /// Carried over while both bodies sleep: kept, but no stay events.
        bool resting = false;
        std::uint32_t first = 0, count = 0;
        /// Velocity of b minus velocity of a at the first contact.
        glm::vec3 relativeVelocity{0};
        /// Impulse applied to a.
        glm::vec3 impulse{0};
    };
    struct Event {
        Kind kind;
        Pair pair;
    };

    void Deliver(const Event& event, bool sideA);
    static bool Live(const Collider* collider, ObjectId id);
    static bool Resting(const Pair& pair);

    std::vector<Contact> _contacts;
    std::vector<Pair> _current, _previous, _next;
    std::vector<Event> _events;
    std::vector<ContactPoint> _points;
    std::uint32_t _order = 0;
};

}  // namespace engine::detail
