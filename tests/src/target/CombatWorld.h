/*
 * Provides a small combat scene for tests that need real enemy templates instead of hand-built
 * ones. Constructing it registers the component types, points the content root at the test content
 * and places the player and camera. Tests then call Spawn to add enemies and Run to advance time
 * in fixed frames. The type registry and content root are global, and the destructor restores the
 * latter.
 */
#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/World.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serial/Assets.h"
#include "engine/serial/TypeRegistry.h"
#include "src/core/GameSignals.h"
#include "src/player/PlayerHealthController.h"
#include "src/target/Enemy.h"
#include "src/target/TargetTypes.h"
#include "tests/support/TestSupport.h"

namespace combattest {

// Templates can be built only from registered types, so this must run before Spawn. It runs again
// for every arena, so repeated registration has to be harmless.
inline void RegisterCombatTypes() {
    auto& r = engine::TypeRegistry::Global();
    engine::RegisterPhysicsTypes(r);
    engine::RegisterGraphicsTypes(r);
    engine::RegisterAnimTypes(r);
    engine::RegisterAudioTypes(r);
    engine::RegisterCameraTypes(r);
    Target::RegisterTargetTypes(r);
}

// A small arena: a floor on the "Floor" layer, the player's health at the origin, a main camera 12
// units behind looking down +Z, and the real content templates.
struct CombatWorld {
    static constexpr float kFrame = 1.f / 60;

    // Outlives the world: components leave the bus when the world destroys them.
    Signals::GameSignals signals;
    engine::World world;
    Player::PlayerHealthController* player = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* floor = nullptr;
    std::filesystem::path previousRoot;

    explicit CombatWorld(bool withFloor = true) {
        RegisterCombatTypes();
        previousRoot = engine::Assets::ContentRoot();
        engine::Assets::SetContentRoot(testsupport::ContentDir());
        // A fixed seed keeps random choices the same from run to run.
        world.random.SetSeed(1234);
        if (withFloor) {
            floor = &world.CreateGameObject("Floor");
            floor->layer = engine::Layer::Floor;
            // The box is 1 unit high and centred at -0.5, which puts its top surface at y = 0.
            floor->transform().SetPosition({0, -0.5f, 0});
            floor->AddComponent<engine::BoxCollider>().size = {200, 1, 200};
        }
        auto& p = world.CreateGameObject("Player");
        player = &p.AddComponent<Player::PlayerHealthController>();
        auto& c = world.CreateGameObject("Camera");
        c.tag = "MainCamera";
        c.transform().SetPosition({0, 3, -12});
        camera = &c.AddComponent<engine::Camera>();
    }
    ~CombatWorld() { engine::Assets::SetContentRoot(previousRoot); }

    // Returns null if the template is not found, cannot be instantiated or has no Enemy. Init
    // connects the enemy to the signals and player before its first frame. The world owns the
    // object.
    Target::Enemy* Spawn(const std::string& prefab, const glm::vec3& position) {
        const engine::PrefabRef ref = engine::Assets::GetPrefab(prefab);
        if (!ref) return nullptr;
        engine::GameObject* go = ref.Instantiate(world, position, glm::quat(1, 0, 0, 0));
        if (go == nullptr) return nullptr;
        auto* enemy = go->GetComponent<Target::Enemy>();
        if (enemy != nullptr) enemy->Init(signals, *player);
        return enemy;
    }
    void Run(float seconds) {
        // Rounds to the nearest whole frame: 1.05 s is 63 frames and 0.1 s is 6. Plain truncation
        // could lose a frame to float error.
        const int frames = int(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) world.RunFrame(kFrame);
    }
};

}  // namespace combattest
