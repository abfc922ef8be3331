/*
 * Builds the data of an animation state machine: lists of parameters, states and transitions that
 * refer to one another by index. Adding a state returns the index that AddTransition takes, and
 * adding a transition returns a builder whose chained calls write into that new entry. Conditions
 * look up their parameter by name at the moment they are added, so parameters must be defined
 * before the transitions that test them, and states before the transitions that join them. A bad
 * transition or condition is logged and kept as an entry marked -1, so set-up code can carry on.
 */
#include "engine/anim/AnimatorController.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Tells whether a test makes sense for a parameter type. A trigger can only be tested with If, and
// exact comparison is kept to Int, so a Float accepts Greater and Less but not Equals or NotEqual.
bool ModeFits(AnimatorController::Condition::Mode mode, AnimatorController::ParameterType type) {
    using Mode = AnimatorController::Condition::Mode;
    using Type = AnimatorController::ParameterType;
    switch (mode) {
        case Mode::If: return type == Type::Bool || type == Type::Trigger;
        case Mode::IfNot: return type == Type::Bool;
        case Mode::Greater:
        case Mode::Less: return type == Type::Float || type == Type::Int;
        case Mode::Equals:
        case Mode::NotEqual: return type == Type::Int;
    }
    return false;
}

}  // namespace

int AnimatorController::AddParameter(std::string parameterName, ParameterType type) {
    // The lookup must come before the append, because names are the only key: FindParameter
    // returns the first match, so a second entry of the same name could not be reached by name.
    if (const int existing = FindParameter(parameterName); existing >= 0) {
        Debug::LogError("AnimatorController '" + name + "': parameter '" + parameterName + "' is defined twice");
        return existing;
    }
    Parameter& p = _parameters.emplace_back();
    p.name = std::move(parameterName);
    p.type = type;
    return int(_parameters.size()) - 1;
}

int AnimatorController::AddFloat(std::string parameterName, float defaultValue) {
    const int i = AddParameter(std::move(parameterName), ParameterType::Float);
    _parameters[std::size_t(i)].defaultFloat = defaultValue;
    return i;
}

int AnimatorController::AddInt(std::string parameterName, int defaultValue) {
    const int i = AddParameter(std::move(parameterName), ParameterType::Int);
    _parameters[std::size_t(i)].defaultInt = defaultValue;
    return i;
}

int AnimatorController::AddBool(std::string parameterName, bool defaultValue) {
    const int i = AddParameter(std::move(parameterName), ParameterType::Bool);
    _parameters[std::size_t(i)].defaultBool = defaultValue;
    return i;
}

int AnimatorController::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed) {
    // Unlike a repeated parameter, a repeated state is still appended and gets its own index.
    // FindState keeps returning the earlier one, so the new state can be reached only through the
    // index returned here.
    if (FindState(stateName) >= 0)
        Debug::LogError("AnimatorController '" + name + "': state '" + stateName + "' is defined twice");
    State& s = _states.emplace_back();
    s.name = std::move(stateName);
    s.clip = std::move(clip);
    s.speed = speed;
    return int(_states.size()) - 1;
}

AnimatorController::TransitionBuilder AnimatorController::AddTransition(int from, int to) {
    if (from < 0 || from >= int(_states.size()) || to < 0 || to >= int(_states.size())) {
        Debug::LogError("AnimatorController '" + name + "': transition between unknown states " +
                        std::to_string(from) + " and " + std::to_string(to) + " is ignored");
        _anyState.emplace_back();  // a dead entry keeps the builder valid; destination -1 never fires
        return TransitionBuilder(*this, -1, _anyState.size() - 1);
    }
    _states[std::size_t(from)].transitions.emplace_back().destination = to;
    return TransitionBuilder(*this, from, _states[std::size_t(from)].transitions.size() - 1);
}

AnimatorController::TransitionBuilder AnimatorController::AddAnyStateTransition(int to) {
    // The entry is added before the target is checked, so the builder has something to write to
    // either way; for an unknown state the destination keeps its default of -1.
    Transition& t = _anyState.emplace_back();
    if (to >= 0 && to < int(_states.size())) {
        t.destination = to;
    } else {
        Debug::LogError("AnimatorController '" + name + "': transition from any state to unknown state " +
                        std::to_string(to) + " is ignored");
    }
    return TransitionBuilder(*this, -1, _anyState.size() - 1);
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == parameterName) return int(i);
    return -1;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == stateName) return int(i);
    return -1;
}

AnimatorController::Transition& AnimatorController::TransitionBuilder::Get() {
    // Looked up afresh on each call rather than held as a reference, since adding more states or
    // transitions can reallocate these vectors. Indices stay valid because entries are only ever
    // appended.
    return _state < 0 ? _c._anyState[_index] : _c._states[std::size_t(_state)].transitions[_index];
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::Add(std::string_view parameter,
                                                                                  Condition::Mode mode,
                                                                                  float threshold) {
    Condition condition;
    condition.mode = mode;
    condition.threshold = threshold;
    condition.parameter = _c.FindParameter(parameter);
    if (condition.parameter < 0) {
        Debug::LogError("AnimatorController '" + _c.name + "': a transition tests unknown parameter '" +
                        std::string(parameter) + "'; it never fires");
    } else if (!ModeFits(mode, _c._parameters[std::size_t(condition.parameter)].type)) {
        Debug::LogError("AnimatorController '" + _c.name + "': parameter '" + std::string(parameter) +
                        "' cannot be tested that way; the transition never fires");
        // Marks the mismatched test the same way as an unknown name, so both count as never true.
        condition.parameter = -1;
    }
    // Pushed even when the parameter is unusable. All conditions must hold, so the failed one
    // blocks the transition; dropping it would leave fewer conditions and let the transition fire
    // too easily.
    Get().conditions.push_back(condition);
    return *this;
}

using Builder = AnimatorController::TransitionBuilder;
using Mode = AnimatorController::Condition::Mode;
Builder& Builder::If(std::string_view p) { return Add(p, Mode::If, 0); }
Builder& Builder::IfNot(std::string_view p) { return Add(p, Mode::IfNot, 0); }
Builder& Builder::Greater(std::string_view p, float v) { return Add(p, Mode::Greater, v); }
Builder& Builder::Less(std::string_view p, float v) { return Add(p, Mode::Less, v); }
// The threshold is stored as a float, which holds whole numbers exactly up to 16,777,216 in either
// direction.
Builder& Builder::Equals(std::string_view p, int v) { return Add(p, Mode::Equals, float(v)); }
Builder& Builder::NotEqual(std::string_view p, int v) { return Add(p, Mode::NotEqual, float(v)); }
Builder& Builder::ExitTime(float normalizedTime) {
    // The flag is what makes exitTime count: its default of 1 has no effect until this is set.
    Get().hasExitTime = true;
    Get().exitTime = normalizedTime;
    return *this;
}
Builder& Builder::Duration(float seconds) {
    Get().duration = seconds;
    return *this;
}
Builder& Builder::Offset(float normalizedTime) {
    Get().offset = normalizedTime;
    return *this;
}
Builder& Builder::CanTransitionToSelf(bool allowed) {
    Get().canTransitionToSelf = allowed;
    return *this;
}

}  // namespace engine
