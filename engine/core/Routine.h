#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

/// Identifies a started routine; stays unique after it ends.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return index == 0 && generation == 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// A routine: a coroutine owned by a component and resumed by the frame loop. It is stopped when its
/// component is destroyed or its game object is deactivated.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait : std::uint8_t { None, NextFrame, FixedStep, GameTime, RealTime, Predicate, Child };

    struct ChildAwaiter;

    struct promise_type {
        Wait wait = Wait::None;
        /// Wake-up time for GameTime/RealTime, in the matching clock's seconds.
        double until = 0;
        /// Frame in which the routine suspended (waits end in a later frame).
        long frame = 0;
        std::function<bool()> predicate;
        RoutineHandle child;
        /// This routine's own handle, and the routine awaiting it (if nested).
        RoutineHandle self;
        RoutineHandle parent;
        RoutineScheduler* scheduler = nullptr;
        Component* owner = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        /// Suspends until the predicate holds (checked once a frame, after Update).
        void WaitUntil(std::function<bool()> condition);

        ChildAwaiter await_transform(Routine&& child);
        template <class A>
        A&& await_transform(A&& awaitable) {
            return std::forward<A>(awaitable);
        }
    };

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    /// Hands the coroutine over to a scheduler.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

/// `co_await SomeRoutine();` runs the nested routine under the same owner and waits for its end.
struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

/// Awaitables. Every wait ends in a later frame than the one it began in.
struct WaitForSeconds {
    /// Seconds of game time (stops while timeScale is 0).
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    /// Seconds of real time, unaffected by timeScale.
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Resumes right after the next fixed step (after its physics).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().WaitUntil(std::move(condition)); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().WaitUntil([c = std::move(condition)] { return !c(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
