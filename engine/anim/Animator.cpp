/*
 * Runs the controller's state machine for one object and poses its transforms. Binding resolves
 * each curve path to a transform once and records its rest value; after that the code works with
 * indices into the controller and the binding list. Step then drives a frame in fixed order:
 * advance the times, raise clip events, finish a fade, evaluate transitions, sample the pose. At
 * most two states play, _current and, during a fade, _next. Handlers and callbacks may assign
 * another controller at many points, which makes those indices stale, so the code holds the old
 * controller and compares pointers after calling out.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::Condition::Mode;
using Property = TransformCurve::Property;

// The bindings, parameter values, warned names and event handlers are left at their defaults. With
// _bound empty, the copy binds to its own transforms on first use.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      unscaledTime(other.unscaledTime),
      keepStateOnDisable(other.keepStateOnDisable),
      warnOnMissingBones(other.warnOnMissingBones) {}

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() { world().GetSystem<AnimationSystem>().Register(*this); }

void Animator::OnDisable() {
    // FindSystem may yield null, in which case there is no list to leave.
    if (auto* system = world().FindSystem<AnimationSystem>()) system->Unregister(*this);
    // ResetMachine reads _bound, so an animator that has not been bound must skip it.
    if (!keepStateOnDisable && _bound) ResetMachine();
}

// ---- binding ------------------------------------------------------------------------------------

bool Animator::EnsureBound() {
    // Only the pointer is compared: assigning another controller rebinds on next use, while
    // changing the same controller object in place goes unnoticed.
    if (controller != _bound) Bind();
    return _bound != nullptr;
}

void Animator::Bind() {
    _bound = controller;
    _bindings.clear();
    _curveBindings.clear();
    _next = {};
    if (!_bound) {
        _values.clear();
        _current = {};
        return;
    }
    const auto& states = _bound->states();
    // One row per state. A state without a clip keeps an empty row, which SampleState does not
    // reach.
    _curveBindings.resize(states.size());
    for (std::size_t s = 0; s < states.size(); ++s) {
        const AnimatorController::State& state = states[s];
        for (const auto& t : state.transitions)
            if (t.conditions.empty() && !t.hasExitTime)
                Debug::LogWarning("Animator on '" + gameObject().name + "': a transition from '" + state.name +
                                  "' has neither a condition nor an exit time and never fires");
        if (!state.clip) continue;
        for (const TransformCurve& curve : state.clip->curves) {
            int index = -1;
            // Curves of different states on the same path and property share one binding. That is
            // where the two sides of a fade meet, and it keeps a single rest value for the
            // property.
            for (std::size_t b = 0; b < _bindings.size(); ++b)
                if (_bindings[b].path == curve.path && _bindings[b].property == curve.property) index = int(b);
            if (index < 0) {
                Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
                if (target == nullptr) {
                    if (warnOnMissingBones)
                        Debug::LogWarning("Animator on '" + gameObject().name + "': clip '" + state.clip->name +
                                          "' animates '" + curve.path + "', which is not below the object");
                } else {
                    Binding& b = _bindings.emplace_back();
                    b.target = target;
                    b.property = curve.property;
                    b.path = curve.path;
                    b.rest = curve.property == Property::LocalPosition ? target->localPosition()
                             : curve.property == Property::LocalScale  ? target->localScale()
                                                                       : target->localEulerAngles();
                    // Rotation is also kept as a quaternion, so that restoring and blending it
                    // need no conversion from Euler angles.
                    b.restRotation = target->localRotation();
                    index = int(_bindings.size()) - 1;
                }
            }
            // A missing target still pushes its -1, because the position in the row must equal the
            // curve's position in the clip.
            _curveBindings[s].push_back(index);
        }
    }
    ResetMachine();
}

// Returns -1 for a controller without states. An index out of range falls back to the first state:
// with 3 states, a defaultState of 5 gives 0.
int Animator::DefaultState() const {
    const int count = int(_bound->states().size());
    if (count == 0) return -1;
    return _bound->defaultState >= 0 && _bound->defaultState < count ? _bound->defaultState : 0;
}

// Needs a non-null _bound. A running fade is dropped without a stateExited event, and the
// transforms are not touched.
void Animator::ResetMachine() {
    const auto& params = _bound->parameters();
    _values.assign(params.size(), Value{});
    for (std::size_t i = 0; i < params.size(); ++i) {
        _values[i].f = params[i].defaultFloat;
        _values[i].i = params[i].defaultInt;
        // A trigger starts cleared, whatever default the controller gives it.
        _values[i].b = params[i].type == Type::Trigger ? false : params[i].defaultBool;
    }
    _current = {DefaultState(), 0, 0};
    _next = {};
    _fadeElapsed = _fadeDuration = 0;
    // No event is raised here. The default state's stateEntered waits for the first Step or
    // CrossFade.
    _enterPending = _current.state >= 0;
}

void Animator::Rebind() {
    // The rest values must be written back first, because binding again records whatever the
    // transforms hold at that moment. Clearing _bound then makes the pointers differ, which forces
    // the new bind.
    for (Binding& b : _bindings) WriteRest(b);
    _bound.reset();
    EnsureBound();
}

// ---- parameters ---------------------------------------------------------------------------------

void Animator::Warn(std::string_view name, const char* what) const {
    // Each name is reported once per animator, whatever the reason, so a bad call made every frame
    // does not flood the log. A second, different problem with the same name stays silent.
    if (std::find(_warned.begin(), _warned.end(), name) != _warned.end()) return;
    _warned.emplace_back(name);
    Debug::LogWarning("Animator on '" + gameObject().name + "': " + what + " '" + std::string(name) + "'");
}

// Common lookup of the setters and getters; op is the warning text for a type mismatch. The
// pointer leads into _values and is good only until the machine is reset or bound again.
const Animator::Value* Animator::Find(std::string_view name, Type type, const char* op) const {
    const_cast<Animator*>(this)->EnsureBound();  // a controller assigned since: bind it now
    if (!_bound) {
        Warn(name, "has no controller; ignored parameter");
        return nullptr;
    }
    const int i = _bound->FindParameter(name);
    if (i < 0) {
        Warn(name, "no such parameter");
        return nullptr;
    }
    if (_bound->parameters()[std::size_t(i)].type != type) {
        Warn(name, op);
        return nullptr;
    }
    return &_values[std::size_t(i)];
}

Animator::Value* Animator::Find(std::string_view name, Type type, const char* op) {
    return const_cast<Value*>(static_cast<const Animator*>(this)->Find(name, type, op));
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Find(name, Type::Float, "not a float parameter")) v->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name, Type::Float, "not a float parameter");
    // A failed lookup reads as 0 here and in GetInteger, and as false in GetBool; the setters do
    // nothing.
    return v ? v->f : 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Find(name, Type::Int, "not an integer parameter")) v->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = Find(name, Type::Int, "not an integer parameter");
    return v ? v->i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Find(name, Type::Bool, "not a bool parameter")) v->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name, Type::Bool, "not a bool parameter");
    return v && v->b;
}
void Animator::SetTrigger(std::string_view name) {
    // A trigger shares the bool slot, so an If condition tests both kinds alike; Fire is what
    // tells them apart.
    if (Value* v = Find(name, Type::Trigger, "not a trigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Find(name, Type::Trigger, "not a trigger")) v->b = false;
}
bool Animator::HasParameter(std::string_view name) const {
    // Asks the assigned controller directly, so this neither binds nor warns about an unknown
    // name.
    return controller && controller->FindParameter(name) >= 0;
}

// ---- states -------------------------------------------------------------------------------------

float Animator::StateLength(int state) const {
    // The result is always above zero, so callers can divide by it.
    if (!_bound || state < 0) return 1;
    const auto& clip = _bound->states()[std::size_t(state)].clip;
    return clip && clip->length > 0 ? clip->length : 1.f;
}

Animator::StateInfo Animator::GetCurrentStateInfo() const {
    const_cast<Animator*>(this)->EnsureBound();
    StateInfo info;
    if (!_bound || _current.state < 0) return info;
    const auto& state = _bound->states()[std::size_t(_current.state)];
    info.name = state.name;
    info.index = _current.state;
    info.length = StateLength(_current.state);
    // Not wrapped: 3 seconds in a 2 second clip give 1.5, meaning one full loop and a half. For a
    // clip that does not loop, the value also goes on growing past 1.
    info.normalizedTime = _current.time / info.length;
    info.loop = state.clip && state.clip->loop;
    return info;
}

Animator::StateInfo Animator::GetNextStateInfo() const {
    const_cast<Animator*>(this)->EnsureBound();
    StateInfo info;
    if (!_bound || _next.state < 0) return info;
    const auto& state = _bound->states()[std::size_t(_next.state)];
    info.name = state.name;
    info.index = _next.state;
    info.length = StateLength(_next.state);
    info.normalizedTime = _next.time / info.length;
    info.loop = state.clip && state.clip->loop;
    return info;
}

void Animator::Play(std::string_view state, float normalizedTime) { CrossFade(state, 0, normalizedTime); }

void Animator::CrossFade(std::string_view state, float seconds, float normalizedTime) {
    if (!EnsureBound()) {
        Warn(state, "has no controller; cannot play state");
        return;
    }
    const int index = _bound->FindState(state);
    if (index < 0) {
        Warn(state, "no such state");
        return;
    }
    // The default state may not have been announced yet. Doing so now lets listeners see it
    // entered before it is left, and clearing the flag first keeps a handler that calls Play from
    // raising the event twice.
    if (_enterPending) {
        _enterPending = false;
        stateEntered.Invoke(_bound->states()[std::size_t(_current.state)].name);
    }
    StartTransition(index, seconds, normalizedTime);
}

void Animator::StartTransition(int destination, float duration, float offset) {
    const auto keep = _bound;  // state names stay valid if a handler swaps the controller
    if (_next.state >= 0) {
        FinishFade();  // an interrupted fade completes at once
        // FinishFade raises stateExited. If a handler bound another controller, the destination
        // index belongs to the old one and must not be used.
        if (_bound != keep) return;
    }
    // The offset is a fraction of the destination's length: 0.5 of a 2 second clip starts at 1
    // second. The previous time gets the same value, so clip events before the start are not
    // raised.
    const float start = offset * StateLength(destination);
    const std::string_view name = keep->states()[std::size_t(destination)].name;
    // A cut swaps the state first, then raises exited before entered. A fade raises entered now
    // and leaves exited to FinishFade.
    if (duration <= 0) {
        const int old = _current.state;
        _current = {destination, start, start};
        if (old >= 0) stateExited.Invoke(keep->states()[std::size_t(old)].name);
        stateEntered.Invoke(name);
    } else {
        _next = {destination, start, start};
        _fadeElapsed = 0;
        _fadeDuration = duration;
        stateEntered.Invoke(name);
    }
}

void Animator::FinishFade() {
    const auto keep = _bound;
    const int old = _current.state;
    // The entered state keeps the time it has already played. The fields change before the event,
    // so a handler sees the machine already settled in the new state.
    _current = _next;
    _next = {};
    _fadeElapsed = _fadeDuration = 0;
    if (old >= 0) stateExited.Invoke(keep->states()[std::size_t(old)].name);
}

bool Animator::Passes(const AnimatorController::Transition& t, const Playing& playing) const {
    if (t.destination < 0 || (t.conditions.empty() && !t.hasExitTime)) return false;
    // Time is not wrapped, so once the exit time is reached it stays reached in later loops. At
    // 1.5 seconds of a 2 second clip the ratio is 0.75, and an exit time of 0.8 still blocks.
    if (t.hasExitTime && playing.time / StateLength(playing.state) < t.exitTime) return false;
    // All conditions must hold. One with a negative parameter index blocks the whole transition.
    for (const auto& c : t.conditions) {
        if (c.parameter < 0) return false;
        const Value& v = _values[std::size_t(c.parameter)];
        const bool isFloat = _bound->parameters()[std::size_t(c.parameter)].type == Type::Float;
        bool ok = false;
        switch (c.mode) {
            case Mode::If: ok = v.b; break;
            case Mode::IfNot: ok = !v.b; break;
            case Mode::Greater: ok = isFloat ? v.f > c.threshold : float(v.i) > c.threshold; break;
            case Mode::Less: ok = isFloat ? v.f < c.threshold : float(v.i) < c.threshold; break;
            // The cast drops the fraction of the threshold, so 2.9 compares as 2.
            case Mode::Equals: ok = v.i == int(c.threshold); break;
            case Mode::NotEqual: ok = v.i != int(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Fire(const AnimatorController::Transition& t) {
    // Uses up the triggers this transition tested, while plain bools keep their value. Indexing
    // needs no check because Passes has already refused negative parameters. Clearing comes before
    // the events, so a trigger set again by a handler survives.
    for (const auto& c : t.conditions)
        if (c.mode == Mode::If && _bound->parameters()[std::size_t(c.parameter)].type == Type::Trigger)
            _values[std::size_t(c.parameter)].b = false;
    StartTransition(t.destination, t.duration, t.offset);
}

void Animator::EvaluateTransitions() {
    // During a fade, any-state transitions are judged against the state being entered, both for
    // exit time and for the self check.
    const Playing& playing = _next.state >= 0 ? _next : _current;
    if (playing.state < 0) return;
    for (const auto& t : _bound->anyStateTransitions()) {
        if (!t.canTransitionToSelf && t.destination == playing.state) continue;
        // The first match wins and ends the evaluation, so list order is priority and any-state
        // transitions come before the state's own.
        if (Passes(t, playing)) return Fire(t);
    }
    if (_next.state >= 0) return;  // a fade finishes before the state's own transitions count
    for (const auto& t : _bound->states()[std::size_t(_current.state)].transitions)
        if (Passes(t, _current)) return Fire(t);
}

// ---- stepping -----------------------------------------------------------------------------------

void Animator::RaiseClipEvents(const Playing& playing) {
    if (playing.state < 0) return;
    const auto clip = _bound->states()[std::size_t(playing.state)].clip;  // kept alive across handlers
    if (!clip || clip->events.empty() || !(clip->length > 0)) return;
    const float from = playing.previousTime, to = playing.time;
    // Raises nothing when time stood still or ran backwards, as with a speed of zero or below.
    if (!(to > from)) return;
    for (const auto& e : clip->events) {
        if (!clip->loop) {
            // The span includes its start and excludes its end. An event exactly at the end falls
            // to the next step, so adjoining spans raise it once.
            if (from <= e.time && e.time < to) clipEvent.Invoke(e.name);
            continue;
        }
        // Every pass over the event's time in the played span (a long frame may pass it twice).
        const float first = e.time + clip->length * std::ceil((from - e.time) / clip->length);
        // With length 1, an event at 0.25 and a span from 0.9 to 2.5, first is 1.25; the loop
        // raises it for 1.25 and 2.25 and stops at 3.25.
        for (float at = first; at < to; at += clip->length) clipEvent.Invoke(e.name);
    }
}

void Animator::Step(float deltaTime) {
    if (!EnsureBound() || _current.state < 0) return;
    const auto bound = _bound;  // handlers may swap the controller; this one stays alive for the step
    if (_enterPending) {
        _enterPending = false;
        stateEntered.Invoke(bound->states()[std::size_t(_current.state)].name);
        // The first comparison catches a controller that was merely assigned, the second one that
        // a handler's call has already bound. Either way the rest of this step is given up.
        if (controller != bound || _bound != bound || _current.state < 0) return;
    }
    const float step = deltaTime * speed;
    auto advance = [&](Playing& p) {
        p.previousTime = p.time;
        // The rates multiply: 0.02 seconds at animator speed 2 and state speed 0.5 advance the
        // state by 0.02. The fade below ignores the state's speed.
        p.time += step * bound->states()[std::size_t(p.state)].speed;
    };
    advance(_current);
    if (_next.state >= 0) {
        advance(_next);
        _fadeElapsed += step;
    }
    // Copies, because a handler may call Play and alter the members while their spans are still
    // being examined.
    const Playing current = _current, next = _next;
    RaiseClipEvents(current);
    if (controller != bound || _bound != bound) return;
    if (next.state >= 0) RaiseClipEvents(next);
    if (controller != bound || _bound != bound || _current.state < 0) return;
    // Reads the live members, since the handlers above may have started or ended a fade. Finishing
    // before the evaluation lets the new state's own transitions count in this same step.
    if (_next.state >= 0 && _fadeElapsed >= _fadeDuration) FinishFade();
    if (controller != bound || _bound != bound) return;
    EvaluateTransitions();
    if (controller != bound || _bound != bound || _current.state < 0) return;
    // Sampling comes last, so a state entered by a transition is posed in the same step.
    Sample();
}

// Stores the curve values in slot a or b of the shared bindings; the transforms are written later,
// in Sample.
void Animator::SampleState(const Playing& playing, float weight, bool intoB) {
    const auto& state = _bound->states()[std::size_t(playing.state)];
    if (!state.clip) return;
    const AnimationClip& clip = *state.clip;
    const float t = clip.ClipTime(playing.time);
    const std::vector<int>& map = _curveBindings[std::size_t(playing.state)];
    // The row was sized at binding time, so the second bound covers a clip whose curve count has
    // grown since.
    for (std::size_t k = 0; k < clip.curves.size() && k < map.size(); ++k) {
        if (map[k] < 0) continue;
        Binding& b = _bindings[std::size_t(map[k])];
        const glm::vec3 v = clip.curves[k].Evaluate(t);
        if (intoB) {
            b.hasB = true;
            b.b = v;
        } else {
            b.hasA = true;
            b.a = v;
        }
    }
    // Runs before Sample writes the bindings, so what a callback sets on a property driven by a
    // curve is overwritten.
    if (clip.onSample) clip.onSample(*this, t, weight);
}

void Animator::Sample() {
    for (Binding& b : _bindings) b.hasA = b.hasB = false;
    const bool fading = _next.state >= 0;
    // After 0.1 of a 0.4 second fade w is 0.25, so the leaving state is sampled with weight 0.75
    // and the entering one with 0.25. Without a fade the current state gets 1.
    const float w = fading ? std::clamp(_fadeDuration > 0 ? _fadeElapsed / _fadeDuration : 1.f, 0.f, 1.f) : 0.f;
    const std::shared_ptr<const AnimatorController> bound = _bound;
    SampleState(_current, 1 - w, false);
    if (fading) SampleState(_next, w, true);
    if (_bound != bound) return;  // a sample callback swapped the controller
    for (Binding& b : _bindings) {
        if (!b.hasA && !b.hasB) {
            // The rest value is written once, as WriteRest clears the flag. From then on other
            // code can move the transform undisturbed.
            if (b.animated) WriteRest(b);
            continue;
        }
        Transform* target = b.target.Get();
        if (target == nullptr) continue;
        b.animated = true;
        if (!fading) {
            WriteBinding(b, b.a);
            continue;
        }
        // A property only one side animates fades from or to its bound value.
        if (b.property == Property::LocalRotation) {
            // Each side becomes a quaternion before blending, so the turn follows an arc instead
            // of mixing Euler components.
            const glm::quat qa = b.hasA ? EulerToQuat(b.a) : b.restRotation;
            const glm::quat qb = b.hasB ? EulerToQuat(b.b) : b.restRotation;
            target->SetLocalRotation(glm::normalize(glm::slerp(qa, qb, w)));
        } else {
            // With a rest value of 0, an entering value of 2 and w at 0.25, the result is 0.5.
            const glm::vec3 a = b.hasA ? b.a : b.rest, c = b.hasB ? b.b : b.rest;
            WriteBinding(b, a + (c - a) * w);
        }
    }
}

void Animator::WriteBinding(Binding& binding, const glm::vec3& value) {
    Transform* target = binding.target.Get();
    if (target == nullptr) return;
    switch (binding.property) {
        case Property::LocalPosition: target->SetLocalPosition(value); break;
        case Property::LocalRotation: target->SetLocalRotation(EulerToQuat(value)); break;
        case Property::LocalScale: target->SetLocalScale(value); break;
    }
}

void Animator::WriteRest(Binding& binding) {
    // Cleared before the null check, so a binding whose target is gone is not tried again each
    // step.
    binding.animated = false;
    Transform* target = binding.target.Get();
    if (target == nullptr) return;
    switch (binding.property) {
        case Property::LocalPosition: target->SetLocalPosition(binding.rest); break;
        case Property::LocalRotation: target->SetLocalRotation(binding.restRotation); break;
        case Property::LocalScale: target->SetLocalScale(binding.rest); break;
    }
}

}  // namespace engine
