#pragma once
#include "engine/core/Component.h"

namespace engine {

/// The ears of the scene. Sounds are 2D, so where the listener stands does not matter yet; what
/// matters are the two process-wide switches every source obeys, as on common engines.
class AudioListener : public Component {
public:
    /// Master volume of all output (0..1; values outside are clamped when mixing). The ad wrapper and
    /// the consent screen set it to 0 and restore it.
    static inline float volume = 1.f;
    /// Pauses every source: playback positions freeze and the output is silent until it is cleared.
    static inline bool pause = false;
};

}  // namespace engine
