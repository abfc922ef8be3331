#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

/// Plays an AnimatorController on its object: keeps the parameter values, follows transitions, and
/// writes the clips' curves to the transforms below it. Animators advance once a frame after Update
/// and routines and before LateUpdate, so a trigger set in Update (or by a routine) acts in the same
/// frame and LateUpdate sees the animated pose.
///
/// A property a clip animated is put back to the value it had when the animator first bound it once
/// no playing state animates it any more. Disabling the animator returns it to the default state with
/// default parameters (unless `keepStateOnDisable`), leaving the pose as it is.
class Animator : public Component {
public:
    struct StateInfo {
        std::string_view name;
        /// Index into the controller's states; -1 when nothing plays.
        int index = -1;
        /// Seconds played / length: the integer part counts completed loops.
        float normalizedTime = 0;
        /// Seconds per loop (1 for a state without a clip).
        float length = 1;
        bool loop = false;
        bool IsName(std::string_view stateName) const { return name == stateName; }
    };

    std::shared_ptr<const AnimatorController> controller;
    /// Multiplies the play rate of every state.
    float speed = 1;
    /// Advances on real time (plays at full speed while the game is slowed or paused).
    bool unscaledTime = false;
    bool keepStateOnDisable = false;
    /// Off for a controller shared by rigs that differ: a curve whose bone a rig lacks is skipped
    /// silently (a two-legged creature has no hind legs to swing).
    bool warnOnMissingBones = true;

    Animator() = default;
    /// Copies the settings; the copy binds its own transforms and starts from the default state.
    Animator(const Animator& other);

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Stays set until a transition uses it up or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    /// Switches to the state at once, from `normalizedTime` (unknown names are reported).
    void Play(std::string_view state, float normalizedTime = 0);
    /// Fades into the state over `seconds`.
    void CrossFade(std::string_view state, float seconds, float normalizedTime = 0);
    /// During a cross-fade the state being left; otherwise the playing one.
    StateInfo GetCurrentStateInfo() const;
    /// The state being faded into (index -1 when not in a transition).
    StateInfo GetNextStateInfo() const;
    bool IsInTransition() const { return _next.state >= 0; }
    /// Puts the animated transforms back to their bound values, the parameters to their defaults
    /// and the machine to the default state.
    void Rebind();

    /// Advances by `deltaTime` seconds (before `speed`); the animation system calls it every frame.
    void Step(float deltaTime);

    /// A state starts playing (at the start of a fade into it).
    Event<std::string_view> stateEntered;
    /// A state stops playing (at the end of a fade out of it).
    Event<std::string_view> stateExited;
    /// A clip event was passed (its name).
    Event<std::string_view> clipEvent;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        /// Seconds played in the state (not wrapped).
        float time = 0;
        float previousTime = 0;
    };
    struct Binding {
        Ref<Transform> target;
        TransformCurve::Property property = TransformCurve::Property::LocalPosition;
        std::string path;
        glm::vec3 rest{0};
        glm::quat restRotation{1, 0, 0, 0};
        bool animated = false;
        // Scratch of one step: the values the leaving (a) and entering (b) states propose.
        bool hasA = false, hasB = false;
        glm::vec3 a{0}, b{0};
    };

    bool EnsureBound();
    void Bind();
    void ResetMachine();
    int DefaultState() const;
    float StateLength(int state) const;
    Value* Find(std::string_view name, AnimatorController::ParameterType type, const char* op);
    const Value* Find(std::string_view name, AnimatorController::ParameterType type, const char* op) const;
    void Warn(std::string_view name, const char* what) const;
    bool Passes(const AnimatorController::Transition& t, const Playing& playing) const;
    void Fire(const AnimatorController::Transition& t);
    void StartTransition(int destination, float duration, float offset);
    void FinishFade();
    void EvaluateTransitions();
    void RaiseClipEvents(const Playing& playing);
    void SampleState(const Playing& playing, float weight, bool intoB);
    void Sample();
    void WriteBinding(Binding& binding, const glm::vec3& value);
    void WriteRest(Binding& binding);

    std::shared_ptr<const AnimatorController> _bound;
    std::vector<Value> _values;
    std::vector<Binding> _bindings;
    /// [state][curve] -> index into _bindings, -1 when the path is missing.
    std::vector<std::vector<int>> _curveBindings;
    Playing _current, _next;
    float _fadeElapsed = 0, _fadeDuration = 0;
    bool _enterPending = false;
    mutable std::vector<std::string> _warned;
};

}  // namespace engine
