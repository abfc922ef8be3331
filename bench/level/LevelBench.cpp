// One frame of a combat stage, headless: 30 enemies walking to the player and biting, the player carried along a
// move and the view turning to the enemies on screen, against the same frame with everything standing.
#include <benchmark/benchmark.h>

#include <vector>


#include "bench/support/AllocationCounter.h"
#include "bench/support/RatioReport.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "src/core/GameSignals.h"
#include "src/movement/PlayerCameraController.h"
#include "src/movement/PlayerPositionController.h"
#include "src/player/PlayerHealthController.h"
#include "src/target/Enemy.h"

namespace {

constexpr int kEnemies = 30;
constexpr float kFrame = 1.f / 60;

struct Stage {
    Signals::GameSignals signals;
    engine::World world;
    Player::PlayerPositionController* mover = nullptr;
    Player::PlayerCameraController* view = nullptr;
    std::vector<Target::BaseEntity*> enemies;
    Player::PlayerHealthController* health = nullptr;

    Stage() {
        world.display.width = 1080;
        world.display.height = 1920;
        auto& floor = world.CreateGameObject("Floor");
        floor.layer = engine::Layer::Floor;
        auto& box = floor.AddComponent<engine::BoxCollider>();
        box.size = {100, 1, 100};
        box.center = {0, -0.5f, 0};

        auto& player = world.CreateGameObject("Player");
        player.layer = engine::Layer::Player;
        mover = &player.AddComponent<Player::PlayerPositionController>();
        mover->Init(signals);
        // Enough health that the bites of a long run never end the fight.
        health = &player.AddComponent<Player::PlayerHealthController>();
        health->maxHealth = health->currentHealth = 1000000000;
        auto& root = world.CreateGameObject("ViewRoot", &player.transform());
        root.transform().SetLocalPosition({0, 1.6f, 0});
        auto& camera = world.CreateGameObject("MainCamera", &root.transform());
        camera.tag = "MainCamera";
        camera.AddComponent<engine::Camera>();
        view = &player.AddComponent<Player::PlayerCameraController>();
        view->playerRoot = &root.transform();

        for (int i = 0; i < kEnemies; ++i) {
            auto& go = world.CreateGameObject("Enemy");
            go.layer = engine::Layer::Enemy;
            go.transform().SetPosition({float(i % 10) * 2 - 9, 0, 20 + float(i / 10) * 3});
            go.AddComponent<engine::CapsuleCollider>();
            auto& enemy = go.AddComponent<Target::Enemy>();
            enemy.Init(signals, *health);
            enemies.push_back(&enemy);
        }
        world.RunFrame(kFrame);
        world.RunFrame(kFrame);
    }

    void Fight() {
        for (Target::BaseEntity* e : enemies) e->MoveTo(&mover->transform());
        view->SetEntityFocusList(enemies);
    }
    // The player walks back and forth between two points while the enemies come.
    void KeepMoving() {
        if (mover->isMoving()) return;
        const bool atStart = mover->transform().position().x < 0.5f;
        mover->DoMove({atStart ? 1.f : 0.f, 0, 0}, glm::quat(1, 0, 0, 0), {2, 0, true});
    }
};

void BM_StageFrameFighting(benchmark::State& state) {
    Stage stage;
    stage.Fight();
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        stage.KeepMoving();
        stage.world.RunFrame(kFrame);
    }
    state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_StageFrameFighting)->Unit(benchmark::kMicrosecond);

// The baseline: the same scene with nobody walking, moving or looking.
void BM_StageFrameStanding(benchmark::State& state) {
    Stage stage;
    stage.view->SetEnabled(false);
    stage.mover->SetEnabled(false);
    for (auto _ : state) stage.world.RunFrame(kFrame);
}
BENCHMARK(BM_StageFrameStanding)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatios(argc, argv, {{"BM_StageFrameFighting", "BM_StageFrameStanding"}});
}
