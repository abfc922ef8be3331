#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Event.h"

namespace Projectile {

/// Where projectiles send their sounds: a sound type (the audio manager's numbering, set on each
/// template) at a world position. Pooled projectiles are not injected, so the audio side listens here.
class ProjectileAudio {
public:
    /// (sound type, world position); a negative type is "no sound" and is not raised.
    static engine::Event<int, glm::vec3> OnPlay;
    static void Play(int typeOfAudio, const glm::vec3& position) {
        if (typeOfAudio >= 0) OnPlay.Invoke(typeOfAudio, position);
    }
};

}  // namespace Projectile
