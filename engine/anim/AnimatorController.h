#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

/// A state machine shared by the animators that play it: named parameters, states with clips and
/// transitions between them. Build it once (usually at start-up) and hand it to animators as
/// std::shared_ptr<const AnimatorController>.
///
///     auto c = std::make_shared<AnimatorController>();
///     c->AddParameter("Reload", AnimatorController::ParameterType::Trigger);
///     const int idle = c->AddState("Idle"), reload = c->AddState("Reload", reloadClip);
///     c->AddTransition(idle, reload).If("Reload");
///     c->AddTransition(reload, idle).ExitTime(1);
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition {
        enum class Mode {
            /// A bool is true, or a trigger is set (the trigger is used up when the transition fires).
            If,
            /// A bool is false.
            IfNot,
            Greater,
            Less,
            Equals,
            NotEqual,
        };
        /// Index into parameters(); -1 when the name was unknown (never true).
        int parameter = -1;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct Transition {
        int destination = -1;
        /// All must hold.
        std::vector<Condition> conditions;
        /// Fires only once the source's normalised time reaches `exitTime` (with no conditions: then).
        bool hasExitTime = false;
        float exitTime = 1;
        /// Seconds of cross-fade; 0 switches at once.
        float duration = 0;
        /// Normalised time the destination starts at.
        float offset = 0;
        /// For transitions from any state: whether it may restart the state it leads to.
        bool canTransitionToSelf = true;
    };
    struct State {
        std::string name;
        /// May be null: an empty state lasts one second per loop of normalised time.
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
        std::vector<Transition> transitions;
    };

    /// Fluent set-up of the transition just added. Valid while the controller lives.
    class TransitionBuilder {
    public:
        TransitionBuilder& If(std::string_view parameter);
        TransitionBuilder& IfNot(std::string_view parameter);
        TransitionBuilder& Greater(std::string_view parameter, float threshold);
        TransitionBuilder& Less(std::string_view parameter, float threshold);
        TransitionBuilder& Equals(std::string_view parameter, int value);
        TransitionBuilder& NotEqual(std::string_view parameter, int value);
        TransitionBuilder& ExitTime(float normalizedTime);
        TransitionBuilder& Duration(float seconds);
        TransitionBuilder& Offset(float normalizedTime);
        TransitionBuilder& CanTransitionToSelf(bool allowed);

    private:
        friend class AnimatorController;
        TransitionBuilder(AnimatorController& c, int state, std::size_t index) : _c(c), _state(state), _index(index) {}
        Transition& Get();
        TransitionBuilder& Add(std::string_view parameter, Condition::Mode mode, float threshold);
        AnimatorController& _c;
        int _state;  // -1: from any state
        std::size_t _index;
    };

    std::string name = "controller";
    /// State entered first (and after Rebind).
    int defaultState = 0;

    /// Returns the parameter's index; a repeated name is reported and returns the existing index.
    int AddParameter(std::string name, ParameterType type);
    int AddFloat(std::string name, float defaultValue = 0);
    int AddInt(std::string name, int defaultValue = 0);
    int AddBool(std::string name, bool defaultValue = false);
    int AddTrigger(std::string name) { return AddParameter(std::move(name), ParameterType::Trigger); }
    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1);
    TransitionBuilder AddTransition(int from, int to);
    /// Checked before the current state's own transitions, from whichever state is playing.
    TransitionBuilder AddAnyStateTransition(int to);

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    const std::vector<Parameter>& parameters() const { return _parameters; }
    const std::vector<State>& states() const { return _states; }
    const std::vector<Transition>& anyStateTransitions() const { return _anyState; }

private:
    std::vector<Parameter> _parameters;
    std::vector<State> _states;
    std::vector<Transition> _anyState;
};

}  // namespace engine
