#pragma once
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;

/// Steps every enabled animator once a frame after Update and routines (before LateUpdate).
class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world) : _world(world) {}

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    std::size_t count() const;

    void OnAfterRoutines() override;

private:
    World& _world;
    std::vector<Animator*> _animators;
    int _stepping = 0;
};

}  // namespace engine
