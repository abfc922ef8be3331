#pragma once
#include <chrono>

#include "engine/core/Event.h"

namespace engine {

/// Frame times of one world. Written by the frame loop; read by everyone.
struct Time {
    /// Seconds of game time since start (scaled by timeScale).
    double time = 0;
    /// Seconds of game time this frame (the fixed step inside FixedUpdate).
    float deltaTime = 0;
    /// Seconds of real time since start, unaffected by timeScale.
    double unscaledTime = 0;
    /// Seconds of real time this frame (capped by maximumDeltaTime).
    float unscaledDeltaTime = 0;
    /// Seconds of game time between fixed steps.
    float fixedDeltaTime = 0.02f;
    /// Game time at the current fixed step.
    double fixedTime = 0;
    /// Longest frame the loop accounts for, in real seconds (a stall does not explode the simulation).
    float maximumDeltaTime = 1.f / 3.f;
    /// Upper bound of fixed steps run in one frame.
    int maxFixedStepsPerFrame = 8;
    /// Seconds of real time since start, uncapped.
    double realtimeSinceStartup = 0;
    /// Frames begun since start.
    long frameCount = 0;
    bool inFixedTimeStep = false;

    float timeScale() const { return _timeScale; }
    /// Negative scales are clamped to 0; raises onTimeScaleChanged when the value changes.
    void SetTimeScale(float scale) {
        if (scale < 0) scale = 0;
        if (scale == _timeScale) return;
        _timeScale = scale;
        onTimeScaleChanged.Invoke(scale);
    }
    Event<float> onTimeScaleChanged;

private:
    float _timeScale = 1;
};

/// The source of real time. Tests and headless runs use a ManualClock and never sleep.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since an arbitrary origin.
    virtual double Now() = 0;
};

class SteadyClock final : public Clock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    double Now() override { return _now; }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0;
};

}  // namespace engine
