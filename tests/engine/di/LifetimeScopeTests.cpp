/*
 * Checks how a LifetimeScope builds its container inside a World, which objects it injects and
 * what happens when wiring fails. TestScope::Configure registers a shared Bus, the Marker from the
 * scene and, if set, a Receiver prefab. Injection reaches Receiver::InjectDependencies, which has
 * the container call Init; Init appends the object's name to the Bus, so that list records who was
 * injected and in what order.
 */
#include "engine/di/LifetimeScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace engine::di;

namespace {

struct Bus {
    std::vector<std::string> injected;
};
struct Settings {
    int frameRate = 60;
};

struct Receiver : Component, IInjectable {
    Bus* bus = nullptr;
    Settings* optional = nullptr;
    // The container picks the arguments from these parameter types. The pointer makes Settings
    // optional: it arrives as null when nothing is registered for it.
    void Init(Bus& b, Settings* s) {
        bus = &b;
        optional = s;
        b.injected.push_back(gameObject().name);
    }
    void InjectDependencies(Container& c) override { c.Call(this, &Receiver::Init); }
};

struct Marker : Component {
    int id = 0;
};

struct TestScope : LifetimeScope {
    Bus bus;
    // Has to be set before the scope builds, because Configure reads it then.
    const GameObject* prefab = nullptr;
    bool withMissing = false;
    void Configure(ContainerBuilder& b) override {
        b.RegisterInstance(bus);
        b.RegisterComponentInHierarchy<Marker>();
        if (prefab) b.RegisterComponentInNewPrefab<Receiver>(*prefab);
        if (withMissing) b.Register<std::vector<Settings>>();  // constructible from nothing: fine
    }
};

}  // namespace

TEST(LifetimeScope, InjectsTheNamedRootsInHierarchyOrder) {
    World world;
    world.sceneManager().RegisterScene("level", [](Scene& s) {
        GameObject& level = s.CreateGameObject("LevelRoot");
        GameObject& a = s.CreateGameObject("A");
        a.transform().SetParent(&level.transform());
        a.AddComponent<Receiver>();
        GameObject& b = s.CreateGameObject("B");
        b.transform().SetParent(&level.transform());
        b.SetActive(false);  // inactive objects are injected too
        b.AddComponent<Receiver>();
        // Added last, yet LevelRoot comes first in the expected list: the order follows the
        // hierarchy, not the order of creation.
        level.AddComponent<Receiver>();
        // Outside the named roots, so its Receiver is not injected, but the Marker is still found:
        // that search is not limited to the roots.
        GameObject& other = s.CreateGameObject("Elsewhere");
        other.AddComponent<Receiver>();
        other.AddComponent<Marker>().id = 5;
        GameObject& managers = s.CreateGameObject("ManagersRoot");
        auto& scope = managers.AddComponent<TestScope>();
        scope.autoInjectRoots = {"LevelRoot", "ManagersRoot"};
    });
    world.sceneManager().LoadScene("level");
    world.RunFrame(0.016f);
    auto* scope = world.FindObjectOfType<TestScope>();
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(scope->IsBuilt());
    EXPECT_EQ(scope->bus.injected, (std::vector<std::string>{"LevelRoot", "A", "B"}));
    EXPECT_EQ(scope->container()->Resolve<Marker>().id, 5);
    EXPECT_EQ(world.Find("LevelRoot")->GetComponent<Receiver>()->optional, nullptr);
}

TEST(LifetimeScope, PrefabComponentsAreMadeOnFirstUseAndInjected) {
    World world;
    GameObject& prefab = world.CreateGameObject("Panel");
    prefab.SetActive(false);
    prefab.AddComponent<Receiver>();
    // Configure asks for a Marker in the scene, and the scope stays unbuilt without one.
    world.CreateGameObject("m").AddComponent<Marker>();
    GameObject& host = world.CreateGameObject("Scope");
    // Keeps AddComponent from building the scope before its prefab is set; SetActive(true) then
    // triggers the build.
    host.SetActive(false);
    auto& scope = host.AddComponent<TestScope>();
    scope.prefab = &prefab;
    host.SetActive(true);
    ASSERT_TRUE(scope.IsBuilt());
    EXPECT_EQ(scope.bus.injected.size(), 1u) << "only the template itself, injected as part of the scene";
    Receiver& made = scope.container()->Resolve<Receiver>();
    EXPECT_NE(&made, prefab.GetComponent<Receiver>());
    EXPECT_EQ(made.bus, &scope.bus);
    // The first Resolve made the instance; later ones return the same object.
    EXPECT_EQ(&scope.container()->Resolve<Receiver>(), &made);
}

TEST(LifetimeScope, AWiringErrorIsLoggedAndLeavesTheScopeUnbuilt) {
    testsupport::LogCapture logs;
    World world;
    auto& scope = world.CreateGameObject("Scope").AddComponent<TestScope>();  // no Marker anywhere
    // The object is active, so the build was already tried inside AddComponent, and its error did
    // not escape as an exception.
    EXPECT_FALSE(scope.IsBuilt());
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Marker was found in the scene"));
    world.RunFrame(0.016f);  // and nothing crashes afterwards
}
