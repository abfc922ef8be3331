#pragma once
#include <chrono>

namespace engine {

using WallTime = std::chrono::system_clock::time_point;

/// Calendar time, for things that happen at a date (notifications). Tests use ManualWallClock.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual WallTime Now() = 0;
};

class SystemWallClock final : public WallClock {
public:
    WallTime Now() override { return std::chrono::system_clock::now(); }
};

class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(WallTime start = WallTime(std::chrono::seconds(1'700'000'000))) : _now(start) {}
    WallTime Now() override { return _now; }
    void Advance(std::chrono::system_clock::duration by) { _now += by; }

private:
    WallTime _now;
};

}  // namespace engine
