/*
 * Drives an Animator through small controllers built in code and checks states, events and the
 * pose of one child, the slide. Most tests create a Gun, set parameters, run whole frames of its
 * World and then read the current state or the slide's position. The clips give the slide distinct
 * positions, so its position tells which clip is playing and with what weight. Cases range from
 * triggers, conditions, exit times and fades to copying the object and swapping the controller
 * from inside an event handler.
 */
#include "engine/anim/Animator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using Type = AnimatorController::ParameterType;

namespace {

// A power of two, so sums of frames are exact in floating point: 16 frames are exactly 0.25 s and
// 64 exactly 1 s. Tests can therefore stop right on a key or an exit time. With 1/60 they might
// land a rounding error before or after it.
constexpr float kFrame = 1.f / 64;

// A single key at time 0 holds its value for the whole clip, so the position does not depend on
// when the test looks, only on which clips are blended.
std::shared_ptr<AnimationClip> ConstantClip(const char* name, float length, const char* path, glm::vec3 value,
                                            bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->AddCurve(path, TransformCurve::Property::LocalPosition).keys = {{0, value}};
    return clip;
}

// A gun with a slide and an animator; records the state events it sees.
struct Gun {
    // Declared first because the references below are initialised from it in order of declaration;
    // it is also destroyed last, after the members that refer to its objects.
    World world;
    GameObject& go = world.CreateGameObject("Gun");
    GameObject& slide = world.CreateGameObject("Slide", &go.transform());
    Animator& animator = go.AddComponent<Animator>();
    std::vector<std::string> log;

    // The rest position and the controller are set before any frame runs. The animator therefore
    // binds with the slide at (0, 0, 1), the place it returns to when a state does not animate it,
    // and the handlers are in time to log the first "enter".
    explicit Gun(std::shared_ptr<AnimatorController> controller) {
        slide.transform().SetLocalPosition({0, 0, 1});
        animator.controller = std::move(controller);
        animator.stateEntered.Add(this, [this](std::string_view s) { log.push_back("enter " + std::string(s)); });
        animator.stateExited.Add(this, [this](std::string_view s) { log.push_back("exit " + std::string(s)); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    std::string_view state() const { return animator.GetCurrentStateInfo().name; }
};

// Idle is added first and no default is named, so the animator starts there. The clip takes the
// slide from z 1 to −1 at 0.25 s and back to 1 at 0.5 s; ExitTime(1) leaves Reload when the clip
// has played once.
std::shared_ptr<AnimatorController> ReloadController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Reload");
    auto reload = std::make_shared<AnimationClip>();
    reload->name = "Reload";
    reload->length = 0.5f;
    reload->AddCurve("Slide", TransformCurve::Property::LocalPosition).keys = {{0, {0, 0, 1}}, {0.25f, {0, 0, -1}}, {0.5f, {0, 0, 1}}};
    const int idle = c->AddState("Idle");
    const int r = c->AddState("Reload", reload);
    c->AddTransition(idle, r).If("Reload");
    c->AddTransition(r, idle).ExitTime(1);
    return c;
}

}  // namespace

TEST(Animator, TriggerStartsTheStateOnceAndExitTimeReturns) {
    Gun gun(ReloadController());
    gun.Frames(2);
    EXPECT_EQ(gun.state(), "Idle");
    gun.animator.SetTrigger("Reload");
    // The frame that takes the transition leaves Reload at time 0. The 16 frames after it reach
    // exactly 0.25 s, the key with z −1 and half of the 0.5 s clip.
    gun.Frames(1);
    EXPECT_EQ(gun.state(), "Reload");
    gun.Frames(16);  // a quarter of a second into the reload
    EXPECT_NEAR(gun.slide.transform().localPosition().z, -1, 1e-5);
    EXPECT_NEAR(gun.animator.GetCurrentStateInfo().normalizedTime, 0.5f, 1e-5);
    // Brings the clip to 0.5 s, normalised time 1, and the exit is taken in that same frame.
    gun.Frames(16);
    EXPECT_EQ(gun.state(), "Idle");
    // The trigger was used up: idle stays idle.
    gun.Frames(40);
    EXPECT_EQ(gun.state(), "Idle");
    const std::vector<std::string> expected{"enter Idle", "exit Idle", "enter Reload", "exit Reload", "enter Idle"};
    // Without a fade the old state is exited before the new one is entered. The full list also
    // proves that no event came twice.
    EXPECT_EQ(gun.log, expected);
}

// Fixes the order within a frame: Update, then the animator with its transitions and pose, then
// LateUpdate. Gameplay code that aims or attaches things in LateUpdate relies on it.
TEST(Animator, TriggerSetInUpdateActsThatFrameAndLateUpdateSeesThePose) {
    struct Shooter : Component {
        Animator* animator = nullptr;
        Transform* slide = nullptr;
        bool fire = false;
        float seenInLateUpdate = 0;
        void Update() override {
            // Clears the flag while reading it, so the trigger is set in one frame only.
            if (std::exchange(fire, false)) animator->SetTrigger("Kick");
        }
        void LateUpdate() override { seenInLateUpdate = slide->localPosition().z; }
    };
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Kick");
    const int idle = c->AddState("Idle");
    const int kick = c->AddState("Kick", ConstantClip("Kick", 1, "Slide", {0, 0, -3}));
    c->AddTransition(idle, kick).If("Kick");
    Gun gun(c);
    auto& shooter = gun.go.AddComponent<Shooter>();
    shooter.animator = &gun.animator;
    shooter.slide = &gun.slide.transform();
    gun.Frames(1);
    shooter.fire = true;
    gun.Frames(1);
    EXPECT_EQ(gun.state(), "Kick");
    // The transition has no duration, so the new pose applies at full weight at once: −3 instead
    // of the rest position's 1.
    EXPECT_FLOAT_EQ(shooter.seenInLateUpdate, -3);
}

namespace {
// One row for the test of a single condition. The threshold plays no part for If and IfNot, and
// the float value is turned into whatever the parameter's type needs: non-zero means true for a
// bool and "set it" for a trigger.
struct ConditionCase {
    const char* name;
    Type type;
    AnimatorController::Condition::Mode mode;
    float threshold;
    float value;  // written with the setter of the type
    bool fires;
};
// Makes the test library print the row's name in its messages instead of the bytes of the struct.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }
class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};
}  // namespace

// Builds two states joined by one transition with one condition, so after a frame the state alone
// tells whether it fired.
TEST_P(AnimatorConditions, FireExactlyWhenTheComparisonHolds) {
    const ConditionCase& p = GetParam();
    using Mode = AnimatorController::Condition::Mode;
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("p", p.type);
    const int a = c->AddState("A"), b = c->AddState("B");
    auto t = c->AddTransition(a, b);
    switch (p.mode) {
        case Mode::If: t.If("p"); break;
        case Mode::IfNot: t.IfNot("p"); break;
        case Mode::Greater: t.Greater("p", p.threshold); break;
        case Mode::Less: t.Less("p", p.threshold); break;
        // Equality takes whole numbers; the casts lose nothing, as the table uses 3 for these
        // modes.
        case Mode::Equals: t.Equals("p", int(p.threshold)); break;
        case Mode::NotEqual: t.NotEqual("p", int(p.threshold)); break;
    }
    Gun gun(c);
    // The parameter is set before the first frame, so the setters have to work on an animator that
    // has not run yet.
    switch (p.type) {
        case Type::Float: gun.animator.SetFloat("p", p.value); break;
        case Type::Int: gun.animator.SetInteger("p", int(p.value)); break;
        case Type::Bool: gun.animator.SetBool("p", p.value != 0); break;
        case Type::Trigger:
            // An unset trigger is left untouched, since SetTrigger can only switch it on.
            if (p.value != 0) gun.animator.SetTrigger("p");
            break;
    }
    // One frame is enough to enter A and move on to B when the condition already holds.
    gun.Frames(1);
    EXPECT_EQ(gun.state(), p.fires ? "B" : "A");
}

using M = AnimatorController::Condition::Mode;
// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores. The row comparing 2 with 2 pins down that Greater is strict.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorConditions,
    ::testing::Values(ConditionCase{"bool_true", Type::Bool, M::If, 0, 1, true},
                      ConditionCase{"bool_false", Type::Bool, M::If, 0, 0, false},
                      ConditionCase{"ifnot_false", Type::Bool, M::IfNot, 0, 0, true},
                      ConditionCase{"ifnot_true", Type::Bool, M::IfNot, 0, 1, false},
                      ConditionCase{"trigger_set", Type::Trigger, M::If, 0, 1, true},
                      ConditionCase{"trigger_unset", Type::Trigger, M::If, 0, 0, false},
                      ConditionCase{"float_above", Type::Float, M::Greater, 2, 2.5f, true},
                      ConditionCase{"float_equal_not_greater", Type::Float, M::Greater, 2, 2, false},
                      ConditionCase{"float_below", Type::Float, M::Less, 0.1f, 0.05f, true},
                      ConditionCase{"int_greater", Type::Int, M::Greater, 3, 4, true},
                      ConditionCase{"int_equals", Type::Int, M::Equals, 3, 3, true},
                      ConditionCase{"int_not_equals", Type::Int, M::Equals, 3, 2, false},
                      ConditionCase{"int_notequal", Type::Int, M::NotEqual, 3, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, ExitTimeWaitsForTheNormalisedTimeAndConditionsToo) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("done");
    const int a = c->AddState("Attack", ConstantClip("Attack", 2, "Slide", {0, 0, 0}));
    const int b = c->AddState("Recover");
    const int d = c->AddState("Dead");
    // Added ahead of the other exit, so it would win at 1 s if the animator looked at "done" and
    // ignored the exit time. It is due only at 0.75 of the 2 s clip, which is 1.5 s.
    c->AddTransition(a, d).If("done").ExitTime(0.75f);
    c->AddTransition(a, b).ExitTime(0.5f);
    c->defaultState = a;
    Gun gun(c);
    // 63 frames are about 0.984 s, or 0.492 of the clip, just short of the exit at 0.5.
    gun.Frames(63);
    EXPECT_EQ(gun.state(), "Attack");
    gun.animator.SetBool("done", true);  // true, but its exit time has not come
    gun.Frames(1);  // 1 s of the 2 s clip: the unconditional exit fires first
    EXPECT_EQ(gun.state(), "Recover");
}

TEST(Animator, CrossFadeBlendsAndPutsUnanimatedPropertiesBack) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("moving");
    c->AddTrigger("Attack");
    const int idle = c->AddState("Idle");
    const int walk = c->AddState("Walk", ConstantClip("Walk", 1, "Slide", {0, 1, 0}, true));
    const int attack = c->AddState("Attack", ConstantClip("Attack", 1, "Slide", {0, 3, 0}));
    c->AddTransition(idle, walk).If("moving");
    c->AddTransition(walk, idle).IfNot("moving");
    // The duration is in seconds: 0.25 s is 16 frames. Being an any-state transition, it can
    // interrupt Walk without an edge of its own from there.
    c->AddAnyStateTransition(attack).If("Attack").Duration(0.25f);
    Gun gun(c);
    gun.animator.SetBool("moving", true);
    gun.Frames(2);
    EXPECT_EQ(gun.slide.transform().localPosition(), glm::vec3(0, 1, 0));

    gun.animator.SetTrigger("Attack");
    // Starts the fade with Attack still at weight 0, so the next eight of its 16 frames give
    // weight 0.5 and y = (1 + 3) / 2 = 2.
    gun.Frames(1);
    EXPECT_TRUE(gun.animator.IsInTransition());
    gun.Frames(8);  // 1/8 s into a 1/4 s fade: halfway
    // Until the fade ends, the state being left counts as the current one and the new state is
    // reported as the next.
    EXPECT_EQ(gun.state(), "Walk");
    EXPECT_EQ(gun.animator.GetNextStateInfo().name, "Attack");
    EXPECT_FLOAT_EQ(gun.slide.transform().localPosition().y, 2);
    gun.Frames(8);
    EXPECT_FALSE(gun.animator.IsInTransition());
    EXPECT_EQ(gun.state(), "Attack");
    // With a fade the old state's exit comes last, after the new one was entered, the reverse of
    // the order without one.
    EXPECT_EQ(gun.log.back(), "exit Walk");

    // Idle animates nothing: the slide returns to where it was bound.
    gun.animator.SetBool("moving", false);
    gun.animator.Play("Idle");
    gun.Frames(1);
    EXPECT_EQ(gun.slide.transform().localPosition(), glm::vec3(0, 0, 1));
}

TEST(Animator, ClipEventsFireOnEveryPassIncludingTwiceInALongFrame) {
    auto c = std::make_shared<AnimatorController>();
    auto walk = std::make_shared<AnimationClip>();
    walk->name = "Walk";
    walk->length = 0.5f;
    walk->loop = true;
    // Event times are in seconds, so 0.25 is the middle of this 0.5 s clip and comes round every
    // half second.
    walk->events = {{0.25f, "step"}};
    c->AddState("Walk", walk);
    Gun gun(c);
    int steps = 0;
    gun.animator.clipEvent.Add(&gun, [&steps](std::string_view name) { steps += name == "step" ? 1 : 0; });
    gun.Frames(128);  // 2 s: passes at 0.25, 0.75, 1.25, 1.75
    EXPECT_EQ(steps, 4);
    // A single step of two whole loops must count each pass, so comparing only the clip time
    // before and after it, which is the same, would miss both.
    gun.animator.Step(1.0f);  // 2.0 → 3.0 passes 2.25 and 2.75
    EXPECT_EQ(steps, 6);
}

TEST(Animator, UnknownNamesAreReportedOnceAndChangeNothing) {
    testsupport::LogCapture logs;
    Gun gun(ReloadController());
    gun.Frames(1);
    gun.animator.SetTrigger("Relaod");
    gun.animator.SetTrigger("Relaod");
    // A call with the wrong type must not set the trigger either, or the next frame would start
    // Reload.
    gun.animator.SetBool("Reload", true);  // a trigger, not a bool
    gun.animator.Play("Nowhere");
    gun.Frames(1);
    EXPECT_EQ(gun.state(), "Idle");
    // Three warnings for four bad calls: the repeated misspelt trigger counts once, then the wrong
    // type and the unknown state.
    EXPECT_EQ(logs.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "'Relaod'"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Nowhere"));
}

TEST(Animator, DisablingReturnsToTheDefaultStateUnlessKept) {
    for (bool keep : {false, true}) {
        Gun gun(ReloadController());
        gun.animator.keepStateOnDisable = keep;
        gun.animator.SetTrigger("Reload");
        gun.Frames(2);
        // Fatal, because if Reload never started, ending in Idle would say nothing about the
        // reset.
        ASSERT_EQ(gun.state(), "Reload");
        // Off and on again with no frame between, so the state read next comes from the switch
        // itself and not from playing on.
        gun.animator.SetEnabled(false);
        gun.animator.SetEnabled(true);
        EXPECT_EQ(gun.state(), keep ? "Reload" : "Idle") << "keep " << keep;
    }
}

// The copy is made after a frame has run, when the original is already bound to its own slide.
// Bindings carried over unchanged would make the copy move the original's child.
TEST(Animator, ACopyAnimatesItsOwnChildren) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Pose", ConstantClip("Pose", 1, "Slide", {5, 0, 0}));
    Gun gun(c);
    gun.Frames(1);
    GameObject& copy = Instantiate(gun.go);
    Transform* copySlide = copy.transform().Find("Slide");
    ASSERT_NE(copySlide, nullptr);
    // Both slides are moved away from the clip's (5, 0, 0) and the original animator is switched
    // off. A 5 on the copy's slide can then only come from the copy's own animator, and a changed
    // 9 on the other would show that it wrote to the wrong object.
    copySlide->SetLocalPosition({0, 0, 0});
    gun.slide.transform().SetLocalPosition({9, 9, 9});
    gun.animator.SetEnabled(false);
    gun.Frames(1);
    EXPECT_EQ(copySlide->localPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(gun.slide.transform().localPosition(), glm::vec3(9, 9, 9));
}

TEST(Animator, CallbackClipsGetClipTimeAndFadeWeights) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Hit");
    struct Seen {
        // Starts at −1, which neither a clip time nor a weight can be, so a callback that never
        // ran is noticed.
        float walkTime = -1, walkWeight = -1, hitWeight = -1;
    } seen;
    auto walk = std::make_shared<AnimationClip>();
    walk->length = 1;
    walk->loop = true;
    walk->onSample = [&seen](Animator&, float t, float w) {
        seen.walkTime = t;
        seen.walkWeight = w;
    };
    auto hit = std::make_shared<AnimationClip>();
    hit->length = 0.5f;
    hit->onSample = [&seen](Animator&, float, float w) { seen.hitWeight = w; };
    const int w = c->AddState("Walk", walk);
    const int h = c->AddState("Hit", hit);
    c->AddTransition(w, h).If("Hit").Duration(0.5f);
    Gun gun(c);
    // 80 frames are 1.25 s; the callback gets the time within the 1 s loop, 0.25, not the total.
    gun.Frames(80);  // 1.25 s: the loop wrapped once
    EXPECT_FLOAT_EQ(seen.walkTime, 0.25f);
    EXPECT_FLOAT_EQ(seen.walkWeight, 1);
    gun.animator.SetTrigger("Hit");
    // The first frame starts the fade at weight 0 and the other eight advance it by 8/32 = 0.25.
    // The two weights add up to 1, leaving 0.75 for Walk.
    gun.Frames(9);  // 8 frames into a 32-frame fade
    EXPECT_FLOAT_EQ(seen.hitWeight, 0.25f);
    EXPECT_FLOAT_EQ(seen.walkWeight, 0.75f);
}

TEST(Animator, RotationCurvesTurnByEulerAnglesPastHalfATurn) {
    auto c = std::make_shared<AnimatorController>();
    auto spin = std::make_shared<AnimationClip>();
    spin->length = 1;
    // 0 and 360 degrees are the same orientation, so blending the keys as quaternions would not
    // turn the slide at all. The angles themselves have to be interpolated.
    spin->AddCurve("Slide", TransformCurve::Property::LocalRotation).keys = {{0, {0, 0, 0}}, {1, {0, 360, 0}}};
    c->AddState("Spin", spin);
    Gun gun(c);
    gun.Frames(48);  // three quarters of a full turn about up
    // At 0.75 s the angle is 270 degrees about y, which takes the forward axis +z to −x.
    const glm::vec3 f = gun.slide.transform().localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(f, glm::vec3(-1, 0, 0)), 0, 1e-4);
}

// Replaces the controller from within stateExited, while the animator is still working through a
// transition of the old one. The old controller and its states go away in the middle of that step,
// so the step must not depend on the animator's own reference to keep them alive.
TEST(Animator, AHandlerMaySwapTheControllerMidStep) {
    struct Swap {
        Animator* animator;
        std::shared_ptr<const AnimatorController> to;
        bool done = false;
    };
    auto other = std::make_shared<AnimatorController>();
    other->AddState("Other");
    Gun gun(ReloadController());  // the animator holds the only reference to it
    Swap swap{&gun.animator, other};
    gun.animator.stateExited.Add(&swap, [s = &swap](std::string_view) {
        // Swaps on the first exit only; any later exit event returns at once and cannot rebind
        // again.
        if (std::exchange(s->done, true)) return;
        s->animator->controller = s->to;
        (void)s->animator->GetCurrentStateInfo();  // binds the new one: the old controller is released
    });
    // Enters Idle first, so that the trigger has a state to leave and stateExited is raised.
    gun.Frames(1);
    gun.animator.SetTrigger("Reload");
    gun.Frames(2);
    EXPECT_TRUE(swap.done);
    // The interrupted transition was heading for Reload, and it must not go on to enter that state
    // after the swap.
    EXPECT_EQ(gun.state(), "Other");
}
