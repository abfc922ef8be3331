#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

/// Owns the routines of one world and resumes them in the frame loop's routine phase.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : _time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine at once up to its first wait. The owner may be null (a world-owned routine).
    RoutineHandle Start(Component* owner, Routine routine);
    /// Starts a nested routine that `parent` awaits.
    RoutineHandle Start(Component* owner, Routine routine, RoutineHandle parent);
    /// Stops the routine (at its next wait when it is the one running now); unknown handles are ignored.
    void Stop(RoutineHandle handle);
    void StopAll(Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t ActiveCount() const { return _active; }

    /// Resumes every routine whose wait has ended this frame.
    void ResumeFrame();
    /// Resumes the routines waiting for the fixed step that just ran.
    void ResumeFixedStep();

    const Time& time() const { return _time; }

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
    };

    bool Ready(const Routine::promise_type& p, bool fixedPhase) const;
    void Resume(std::uint32_t index);
    void Finish(std::uint32_t index);
    void Resolve(RoutineHandle handle, std::uint32_t& index) const;

    const Time& _time;
    std::vector<Entry> _entries{Entry{}};  // slot 0 is the null handle
    std::vector<std::uint32_t> _free;
    std::size_t _active = 0;
};

}  // namespace engine
