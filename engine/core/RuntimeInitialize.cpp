/*
 * Keeps one program-wide list of start-up hooks and runs those of a given phase against a world.
 * The after-scene-load phase is triggered by a sceneLoaded subscription, so it must be set up
 * before the first load.
 */
#include "engine/core/RuntimeInitialize.h"

#include <vector>

#include "engine/core/World.h"

namespace engine {
namespace {

struct Entry {
    RuntimeInitializeLoadType type;
    std::string name;
    RuntimeInitialize::Hook hook;
};

// Built on first use, so registering from a static initialiser does not depend on initialisation
// order across source files.
std::vector<Entry>& Hooks() {
    static std::vector<Entry> hooks;
    return hooks;
}

}  // namespace

void RuntimeInitialize::Register(RuntimeInitializeLoadType type, std::string name, Hook hook) {
    Hooks().push_back({type, std::move(name), std::move(hook)});
}

void RuntimeInitialize::Run(RuntimeInitializeLoadType type, World& world) {
    const auto hooks = Hooks();  // a hook may register more; they wait for the next run
    for (const Entry& e : hooks)
        if (e.type == type) e.hook(world);
}

void RuntimeInitialize::RunAfterFirstSceneLoad(World& world) {
    struct Once {
        World* world;
        bool done = false;
        void OnLoaded(Scene&) {
            // Later loads raise sceneLoaded too, but only the first may run the hooks.
            if (done) return;
            done = true;
            Run(RuntimeInitializeLoadType::AfterSceneLoad, *world);
        }
    };
    static Once* pending = nullptr;
    delete pending;
    pending = new Once{&world};
    world.sceneManager().sceneLoaded.Add(pending, &Once::OnLoaded);
}

}  // namespace engine
