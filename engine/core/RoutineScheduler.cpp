/*
 * Runs coroutines in reusable slots that the frame loop resumes. Start puts a coroutine in a slot
 * and resumes it at once; the awaitables write a wait kind, and for timed waits a wake-up time,
 * into the promise, where Ready reads them on later passes. Resume runs a routine to its next wait
 * and passes it to Finish once it is done or was asked to stop. Because slots are reused, a handle
 * pairs the slot index with a generation that tells an ended routine from its successor.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

namespace engine {

// ---- promise and awaitables -------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
    // The coroutine still reaches its final suspend after this, so Resume sees it as done and a
    // parent awaiting it carries on as after a normal end.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine stopped by an exception");
    }
}

void Routine::promise_type::WaitUntil(std::function<bool()> condition) {
    wait = Wait::Predicate;
    predicate = std::move(condition);
    frame = scheduler->time().frameCount;
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) { return ChildAwaiter{std::move(child)}; }

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    promise_type& p = parent.promise();
    // Start runs the child up to its first wait while the parent is still marked running, so a
    // child that ends within this call does not resume the parent from inside Resume.
    const RoutineHandle handle = p.scheduler->Start(p.owner, std::move(child), p.self);
    if (!p.scheduler->IsRunning(handle)) return false;  // finished without waiting: carry on at once
    p.wait = Wait::Child;
    p.child = handle;
    p.frame = p.scheduler->time().frameCount;
    return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::GameTime;
    // At time 2.0 a wait of 0.5 ends once time reaches 2.5. The frame stamp is needed too: a wait
    // of 0 has reached its time already, yet must last into a later frame.
    p.until = p.scheduler->time().time + seconds;
    p.frame = p.scheduler->time().frameCount;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::RealTime;
    p.until = p.scheduler->time().realtimeSinceStartup + seconds;
    p.frame = p.scheduler->time().frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::NextFrame;
    p.frame = p.scheduler->time().frameCount;
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::Wait::FixedStep;
    p.frame = p.scheduler->time().frameCount;
}

// ---- scheduler ------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t i = 1; i < _entries.size(); ++i)
        if (_entries[i].alive) _entries[i].handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) { return Start(owner, std::move(routine), {}); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, RoutineHandle parent) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    std::uint32_t index;
    // A reused slot keeps the generation that Finish raised, so handles to its previous routine
    // stay invalid.
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_entries.size());
        _entries.push_back(Entry{});
    }
    Entry& e = _entries[index];
    e.handle = handle;
    e.owner = owner;
    e.alive = true;
    e.running = false;
    e.stopRequested = false;
    const RoutineHandle result{index, e.generation};
    // The promise needs these before the first resume, because the awaitables read them as soon as
    // the body waits.
    handle.promise().scheduler = this;
    handle.promise().owner = owner;
    handle.promise().self = result;
    handle.promise().parent = parent;
    if (owner != nullptr) ++owner->_routines;
    ++_active;
    Resume(index);
    return result;
}

// Yields 0 for a null, out-of-range, ended or reused handle. For example, {3, 1} stops resolving
// once Finish has moved slot 3 to generation 2.
void RoutineScheduler::Resolve(RoutineHandle handle, std::uint32_t& index) const {
    index = 0;
    if (handle.index == 0 || handle.index >= _entries.size()) return;
    const Entry& e = _entries[handle.index];
    if (e.alive && e.generation == handle.generation) index = handle.index;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    std::uint32_t index;
    Resolve(handle, index);
    return index != 0;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    std::uint32_t index;
    Resolve(handle, index);
    if (index == 0) return;
    Entry& e = _entries[index];
    // A coroutine may be destroyed only while suspended, so a running one is flagged and Resume
    // finishes it when control returns.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    Finish(index);
}

void RoutineScheduler::StopAll(Component* owner) {
    if (owner == nullptr) return;
    // Finishing a parent can also end its child in another slot, hence the alive check on every
    // entry.
    for (std::uint32_t i = 1; i < _entries.size() && owner->_routines > 0; ++i) {
        Entry& e = _entries[i];
        if (!e.alive || e.owner != owner) continue;
        if (e.running) {
            e.stopRequested = true;
        } else {
            Finish(i);
        }
    }
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Entry& e = _entries[index];
    Routine::Handle handle = e.handle;
    // Read before destroy, since the promise lives inside the coroutine frame.
    RoutineHandle child = handle.promise().wait == Routine::Wait::Child ? handle.promise().child : RoutineHandle{};
    if (e.owner != nullptr) --e.owner->_routines;
    // The slot is released in full before destroy: destructors of the routine's locals may call
    // back into the scheduler, which must already see this routine as ended.
    e.alive = false;
    e.handle = {};
    e.owner = nullptr;
    ++e.generation;
    --_active;
    _free.push_back(index);
    handle.destroy();
    // A nested routine belongs to the one awaiting it.
    if (!child.IsNull()) Stop(child);
}

bool RoutineScheduler::Ready(const Routine::promise_type& p, bool fixedPhase) const {
    using W = Routine::Wait;
    if (fixedPhase) return p.wait == W::FixedStep;
    switch (p.wait) {
        // Suspended on an awaitable that set no wait kind, so it goes on at the next frame pass.
        case W::None: return true;
        case W::NextFrame: return _time.frameCount > p.frame;
        case W::FixedStep: return false;
        case W::GameTime: return _time.frameCount > p.frame && _time.time >= p.until;
        case W::RealTime: return _time.frameCount > p.frame && _time.realtimeSinceStartup >= p.until;
        // The frame check comes first, so the predicate is not called in the frame in which the
        // wait began.
        case W::Predicate: return _time.frameCount > p.frame && p.predicate();
        // Covers a child that was stopped, as Resume wakes the parent directly only when the child
        // ran to its end.
        case W::Child: return !IsRunning(p.child);
    }
    return false;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    Routine::Handle handle = _entries[index].handle;
    // Resetting the old wait means that an awaitable which sets none leaves None behind, not the
    // previous condition.
    handle.promise().wait = Routine::Wait::None;
    handle.promise().predicate = nullptr;
    _entries[index].running = true;
    handle.resume();
    // The entry list may have grown while the routine ran; index again.
    Entry& e = _entries[index];
    e.running = false;
    // A routine told to stop does not count as completed even if its body reached the end in the
    // same run; its parent is then left to ResumeFrame.
    const bool completed = handle.done() && !e.stopRequested;
    if (!handle.done() && !e.stopRequested) return;
    // Copied out because Finish destroys the promise.
    const RoutineHandle parent = handle.promise().parent;
    const RoutineHandle self = handle.promise().self;
    Finish(index);
    // A parent waiting on this routine goes on in the same frame, as if the body were inline.
    if (!completed) return;
    std::uint32_t parentIndex;
    Resolve(parent, parentIndex);
    if (parentIndex == 0) return;
    const Entry& pe = _entries[parentIndex];
    if (!pe.running && pe.handle.promise().wait == Routine::Wait::Child && pe.handle.promise().child == self)
        Resume(parentIndex);
}

void RoutineScheduler::ResumeFrame() {
    // Slots added during the pass are not visited; Start has already run their routines up to the
    // first wait.
    const std::size_t count = _entries.size();
    for (std::uint32_t i = 1; i < count; ++i) {
        Entry& e = _entries[i];
        if (!e.alive || e.running) continue;
        if (Ready(e.handle.promise(), false)) Resume(i);
    }
}

// No frame comparison applies here, so a routine that keeps waiting for the fixed step can resume
// several times in a frame that runs several steps.
void RoutineScheduler::ResumeFixedStep() {
    const std::size_t count = _entries.size();
    for (std::uint32_t i = 1; i < count; ++i) {
        Entry& e = _entries[i];
        if (!e.alive || e.running) continue;
        if (Ready(e.handle.promise(), true)) Resume(i);
    }
}

}  // namespace engine
