/*
 * Forwards one world's scene loads, log messages and time-scale changes to Trace::Emit, and lends
 * that world's clock to the trace. The constructor registers with each source and the destructor
 * unregisters in reverse order, so the world must outlive this object.
 */
#include "engine/trace/TraceSources.h"

#include "engine/core/World.h"
#include "engine/trace/Trace.h"

namespace engine {

TraceSources::TraceSources(World& world) : _world(world) {
    Trace::SetTime(&world.time);
    world.sceneManager().sceneLoaded.Add(this, &TraceSources::OnSceneLoaded);
    world.time.onTimeScaleChanged.Add(this, &TraceSources::OnTimeScaleChanged);
    Debug::AddSink(this);
}

TraceSources::~TraceSources() {
    Debug::RemoveSink(this);
    _world.time.onTimeScaleChanged.Remove(this, &TraceSources::OnTimeScaleChanged);
    _world.sceneManager().sceneLoaded.Remove(this, &TraceSources::OnSceneLoaded);
    // The trace keeps a plain pointer to the clock; clearing it makes later lines report zeros
    // instead of reading a destroyed world.
    Trace::SetTime(nullptr);
}

void TraceSources::Write(LogLevel level, std::string_view text) {
    const char* name = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    Trace::Emit("log", "level", name, "text", text);
}

void TraceSources::OnSceneLoaded(Scene& scene) {
    Trace::Emit("scene", "name", scene.name());
}

void TraceSources::OnTimeScaleChanged(float scale) {
    Trace::Emit("timescale", "scale", scale);
}

}  // namespace engine
