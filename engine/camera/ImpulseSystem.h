#pragma once
#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/camera/ImpulseDefinition.h"
#include "engine/core/World.h"

namespace engine {

/// The camera shakes in flight in one world. Sources add impulses; listeners read the summed
/// displacement where they are. Finished impulses are dropped at the end of the frame. Room for
/// `kReserved` impulses is kept, so shaking does not allocate in play.
class ImpulseSystem final : public WorldSystem {
public:
    static constexpr std::size_t kReserved = 64;
    explicit ImpulseSystem(World& world);

    /// Starts an impulse now at `position` (world). `unscaledTime` makes it run on real time.
    void Add(const ImpulseDefinition& definition, const glm::vec3& position, const glm::vec3& velocity,
             bool unscaledTime);
    /// Summed displacement for a listener at `listenerPosition`; exactly zero once all have decayed.
    glm::vec3 Evaluate(const glm::vec3& listenerPosition) const;
    /// Impulses that have not decayed yet (finished ones go at the end of the frame).
    std::size_t activeCount() const { return _impulses.size(); }
    void Clear() { _impulses.clear(); }

    void OnEndOfFrame() override;

private:
    struct Impulse {
        ImpulseDefinition definition;
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec3 rates;
        double start;
        bool unscaled;
    };
    double Now(bool unscaled) const;

    World& _world;
    std::vector<Impulse> _impulses;
};

}  // namespace engine
