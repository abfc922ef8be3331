/*
 * Checks the order in which component hooks run as objects are created, switched on and off,
 * copied and destroyed. Recorder components append "label.Hook" to a log. The table-driven cases
 * each run a short script against a fresh world and compare the whole log, so an extra hook fails
 * a case just as a missing one does. Markers such as "--" show in which frame a hook ran. Separate
 * tests cover world teardown, copying an object tree and lookups that skip inactive objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/core/Recorder.h"

using engine::GameObject;
using engine::World;
using testsupport::AddRecorder;
using testsupport::Recorder;
using Log = std::vector<std::string>;

namespace {

// fixedDeltaTime equals the frame so each frame has exactly one fixed step.
constexpr float kFrame = 0.02f;

// One scripted scenario: act receives a new world and an empty log and runs its own frames. The
// name becomes part of the GoogleTest test name, so it must be unique and hold only letters and
// digits.
struct LifecycleCase {
    const char* name;
    std::function<void(World&, Log&)> act;
    Log expected;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

}  // namespace

TEST_P(Lifecycle, CallsHooksInOrder) {
    Log log;  // outlives the world, whose teardown still records
    World world;
    GetParam().act(world, log);
    // Compared while the world is still alive, so the hooks fired by its teardown are not part of
    // the expected list.
    EXPECT_EQ(log, GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lifecycle,
    ::testing::Values(
        LifecycleCase{"ActiveObjectRunsAwakeEnableThenStartBeforeFirstUpdate",
                      [](World& w, Log& log) {
                          // Awake and OnEnable are logged as soon as the recorder is added; Start
                          // and the updates need the frame below.
                          AddRecorder(w.CreateGameObject("a"), log, "a");
                          w.RunFrame(kFrame);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        LifecycleCase{"InactiveCreatedComponentAwakesOnFirstActivation",
                      [](World& w, Log& log) {
                          GameObject& go = w.CreateGameObject("a");
                          go.SetActive(false);
                          // The object is already inactive, so adding the recorder logs nothing,
                          // and neither does the next frame.
                          AddRecorder(go, log, "a");
                          w.RunFrame(kFrame);
                          // Separates the phases: a hook that ran too early would appear before
                          // this entry.
                          log.push_back("--activate");
                          go.SetActive(true);
                          w.RunFrame(kFrame);
                      },
                      {"--activate", "a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                       "a.LateUpdate"}},
        LifecycleCase{"DeactivatingAParentDisablesChildrenAndReactivationDoesNotAwakeAgain",
                      [](World& w, Log& log) {
                          GameObject& parent = w.CreateGameObject("p");
                          GameObject& child = w.CreateGameObject("c", &parent.transform());
                          AddRecorder(child, log, "c");
                          // The child's own active flag is not touched; it is disabled and enabled
                          // again through its parent. Awake does not repeat, and Start still waits
                          // for the first frame.
                          parent.SetActive(false);
                          parent.SetActive(true);
                          w.RunFrame(kFrame);
                      },
                      {"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.FixedUpdate", "c.Update",
                       "c.LateUpdate"}},
        LifecycleCase{"DestroyDuringUpdateIsDeferredToTheEndOfTheFrame",
                      [](World& w, Log& log) {
                          auto& a = AddRecorder(w.CreateGameObject("a"), log, "a");
                          auto& b = AddRecorder(w.CreateGameObject("b"), log, "b");
                          w.RunFrame(kFrame);
                          // Awake, OnEnable and Start belong to the first frame; clearing leaves
                          // just the frame in which the destroy happens.
                          log.clear();
                          // A Ref reads as null once its object is gone, so the stored action can
                          // test its victim before touching it.
                          engine::Ref<Recorder> victim = &b;
                          a.onUpdate = [victim](Recorder& self) {
                              if (victim) engine::Destroy(victim->gameObject());
                              self.onUpdate = nullptr;
                          };
                          // a was created first and updates first, so b is already marked when its
                          // turn comes. b did run FixedUpdate, which comes before Update, and its
                          // OnDisable and OnDestroy follow a's LateUpdate.
                          w.RunFrame(kFrame);
                      },
                      // b was marked in a's Update, so its own Update and LateUpdate are skipped.
                      {"a.FixedUpdate", "b.FixedUpdate", "a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"}},
        LifecycleCase{"InstantiateDuringUpdateAwakesAtOnceAndStartsNextFrame",
                      [](World& w, Log& log) {
                          auto& a = AddRecorder(w.CreateGameObject("a"), log, "a");
                          w.RunFrame(kFrame);
                          log.clear();
                          a.onUpdate = [&log](Recorder& self) {
                              self.onUpdate = nullptr;
                              // The new recorder logs Awake and OnEnable inside a's Update. It
                              // gets no LateUpdate in this frame because it has not started yet.
                              AddRecorder(self.world().CreateGameObject("n"), log, "n");
                          };
                          w.RunFrame(kFrame);
                          log.push_back("--");
                          // n.Start comes before even a.FixedUpdate: pending starts run ahead of
                          // the frame's fixed step.
                          w.RunFrame(kFrame);
                      },
                      {"a.FixedUpdate", "a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate", "--", "n.Start",
                       "a.FixedUpdate", "n.FixedUpdate", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}},
        LifecycleCase{"DisabledComponentSkipsUpdatesAndStartWaitsForEnable",
                      [](World& w, Log& log) {
                          GameObject& go = w.CreateGameObject("a");
                          auto& r = AddRecorder(go, log, "a");
                          // The object is active, so Awake and OnEnable have already run and this
                          // adds OnDisable. Start is held back until the component is enabled
                          // again.
                          r.SetEnabled(false);
                          w.RunFrame(kFrame);
                          log.push_back("--enable");
                          r.SetEnabled(true);
                          w.RunFrame(kFrame);
                      },
                      {"a.Awake", "a.OnEnable", "a.OnDisable", "--enable", "a.OnEnable", "a.Start", "a.FixedUpdate",
                       "a.Update", "a.LateUpdate"}},
        LifecycleCase{"DestroyingAParentDestroysItsChildren",
                      [](World& w, Log& log) {
                          GameObject& p = w.CreateGameObject("p");
                          AddRecorder(p, log, "p");
                          AddRecorder(w.CreateGameObject("c", &p.transform()), log, "c");
                          // The child goes with its parent. Both are disabled before either gets
                          // OnDestroy, and with no frame run yet, neither logs Start or an update.
                          engine::Destroy(p);
                          engine::Destroy(p);  // twice is a no-op
                          w.RunFrame(kFrame);
                      },
                      {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
                       "c.OnDestroy"}},
        LifecycleCase{"DelayedDestroyWaitsForGameTime",
                      [](World& w, Log& log) {
                          GameObject& go = w.CreateGameObject("a");
                          AddRecorder(go, log, "a");
                          w.RunFrame(kFrame);
                          log.clear();
                          // After one 0.02 s frame the 0.03 s delay has not passed; after the
                          // second, 0.04 s has. The object therefore lives through two full frames
                          // and is destroyed at the end of the second.
                          w.Destroy(&go, 0.03f);
                          w.RunFrame(kFrame);
                          log.push_back("--");
                          w.RunFrame(kFrame);
                      },
                      {"a.FixedUpdate", "a.Update", "a.LateUpdate", "--", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                       "a.OnDisable", "a.OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, WorldTeardownDestroysEverythingOnce) {
    Log log;
    {
        World world;
        AddRecorder(world.CreateGameObject("a"), log, "a");
        world.RunFrame(kFrame);
        // Drops the start-up hooks, so what remains is what the world's destructor causes at the
        // closing brace.
        log.clear();
    }
    EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, InstantiateCopiesTheTreeAndRemapsNothingItCannotSee) {
    Log log;  // outlives the world, whose teardown still records
    World world;
    GameObject& original = world.CreateGameObject("orig");
    original.tag = "Enemy";
    original.layer = 9;
    original.transform().SetLocalPosition({1, 2, 3});
    GameObject& child = world.CreateGameObject("child", &original.transform());
    // Switched off before the recorder is added, so neither the original nor its copy wakes and
    // the log can be checked for being empty.
    child.SetActive(false);
    AddRecorder(child, log, "c");
    GameObject& copy = world.Instantiate(original);
    EXPECT_EQ(copy.name, "orig(Clone)");
    EXPECT_EQ(copy.tag, "Enemy");
    EXPECT_EQ(copy.layer, 9);
    // The object has no parent, so its local position is also its world position, and the copy
    // keeps it.
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copiedChild = copy.transform().GetChild(0).gameObject();
    // The child's own inactive flag is copied too; otherwise the clone's recorder would have
    // woken.
    EXPECT_FALSE(copiedChild.activeSelf());
    auto* rec = copiedChild.GetComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    // The clone must hold its own component; the label check below shows that field values were
    // carried over.
    EXPECT_NE(rec, child.GetComponent<Recorder>());
    EXPECT_EQ(rec->label, "c");
    EXPECT_TRUE(log.empty());  // both children inactive: nobody awoke
}

TEST(Lifecycle, FindObjectsOfTypeHonoursInactiveFlag) {
    Log log;  // outlives the world, whose teardown still records
    World world;
    AddRecorder(world.CreateGameObject("a"), log, "a");
    GameObject& off = world.CreateGameObject("b");
    AddRecorder(off, log, "b");
    // Done after the recorder was added, so b has already woken: the searches below skip it for
    // being inactive, not for never having run.
    off.SetActive(false);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
    // Lookup by name skips inactive objects too, and has no flag here to include them.
    EXPECT_EQ(world.Find("b"), nullptr);
    // With b left out, the single result at index 0 can only be a's recorder.
    EXPECT_EQ(world.Find("a"), &world.FindObjectsOfType<Recorder>()[0]->gameObject());
}
