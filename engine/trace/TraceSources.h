#pragma once
#include <string_view>

#include "engine/core/Debug.h"

namespace engine {

class Scene;
class World;

/// The built-in trace sources of one world, while it lives: scene loads ("scene"), log lines ("log")
/// and time-scale changes ("timescale"). It also makes the world's clock the time of every line.
class TraceSources final : public LogSink {
public:
    explicit TraceSources(World& world);
    ~TraceSources() override;
    TraceSources(const TraceSources&) = delete;
    TraceSources& operator=(const TraceSources&) = delete;

    void Write(LogLevel level, std::string_view text) override;

private:
    void OnSceneLoaded(Scene& scene);
    void OnTimeScaleChanged(float scale);

    World& _world;
};

}  // namespace engine
