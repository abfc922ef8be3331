#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/serial/Assets.h"
#include "engine/storage/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/trace/Trace.h"
#include "src/ads/InternetRequireChecker.h"
#include "src/core/GameSignals.h"
#include "src/core/LevelLifetimeScope.h"
#include "src/core/UISignals.h"
#include "src/game/Install.h"
#include "src/progression/GameData.h"
#include "src/progression/LevelManager.h"
#include "src/ui/UIManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace flowtest {

/// Every trace line of the run, by kind.
struct TraceLog : engine::TraceObserver {
    struct Line {
        std::string kind;
        std::string text;
    };
    std::vector<Line> lines;
    TraceLog() { engine::Trace::AddObserver(this); }
    ~TraceLog() override { engine::Trace::RemoveObserver(this); }
    void OnTrace(std::string_view kind, std::string_view line) override {
        lines.push_back({std::string(kind), std::string(line)});
    }

    /// The value of a string field of a line ("" when it has none).
    static std::string Field(const std::string& line, const std::string& key) {
        const std::string marker = "\"" + key + "\":\"";
        const auto at = line.find(marker);
        if (at == std::string::npos) return {};
        const auto end = line.find('"', at + marker.size());
        return line.substr(at + marker.size(), end - at - marker.size());
    }
    /// "spawn AMMO_PANEL", "clear PAUSE_PANEL", ... in order, from index `from` on.
    std::vector<std::string> Panels(std::size_t from = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].kind == "panel")
                out.push_back(Field(lines[i].text, "action") + " " + Field(lines[i].text, "name"));
        return out;
    }
    /// The names of the bus events, in order, from index `from` on.
    std::vector<std::string> Events(std::size_t from = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].kind == "bus") out.push_back(Field(lines[i].text, "name"));
        return out;
    }
    std::size_t Count(const std::string& event, std::size_t from = 0) const {
        auto events = Events(from);
        return std::size_t(std::count(events.begin(), events.end(), event));
    }
};

/// The real minimal level scene, loaded headless from content/scenes with a fresh data folder and
/// fresh preferences; the whole run is traced.
struct LevelSceneFixture : ::testing::Test {
    testsupport::TempDir data;
    TraceLog trace;
    engine::World world;

    LevelSceneFixture() {
        engine::Application::SetPersistentDataPath(data.path());
        engine::PlayerPrefs::Load(data.path());
        Manager::LevelManager::temp_isLastLevelFail = false;
        // Flow tests stay off the network: the connectivity gate has its own tests on loopback.
        Manager::InternetRequireChecker::url.clear();
        Game::Install(world);
        world.GetSystem<engine::Input>().screen().SetResolution(1080, 1920, 420);
    }
    ~LevelSceneFixture() override {
        Manager::LevelManager::temp_isLastLevelFail = false;
        Manager::InternetRequireChecker::ResetForTests();
    }

    /// The run's saved game, as a level scene will read it.
    static Data::GameData& SavedGame() { return *engine::Assets::Get<Data::GameData>("data/GameData"); }
    /// Writes the save file a level scene then loads.
    void Save(int levelCounter, int muzzleLevel) {
        Data::GameData& game = SavedGame();
        game.RestoreAuthoredValues();
        game.currentLevel = levelCounter;
        game.activatedWeaponParts[1] = muzzleLevel;
        ASSERT_TRUE(game.Save());
    }

    void Frame() { world.RunFrame(1.f / 60); }
    /// Loads the level scene and runs its first frame (scope build, StartGame, main UI).
    void LoadLevel(const char* scene = "Level_01") {
        ASSERT_TRUE(world.sceneManager().LoadScene(scene));
        Frame();  // the load takes effect at the end of this frame
        Frame();  // the scene's first frame: Start of the scope and the flow
        ASSERT_NE(scope(), nullptr);
        ASSERT_TRUE(scope()->IsBuilt());
    }

    Manager::LevelLifetimeScope* scope() { return world.FindObjectOfType<Manager::LevelLifetimeScope>(); }
    template <class T>
    T& Resolve() {
        return scope()->container()->Resolve<T>();
    }
    Signals::GameSignals& game() { return Resolve<Signals::GameSignals>(); }
    Signals::UISignals& ui() { return Resolve<Signals::UISignals>(); }
    UI::UIManager& panels() { return Resolve<UI::UIManager>(); }

    /// A press and release on the play area (nothing but the touch surface is there).
    void Tap(glm::vec2 at = {540, 700}) {
        auto& input = world.GetSystem<engine::Input>();
        input.InjectPointerDown(0, at);
        Frame();
        input.InjectPointerUp(0, at);
        Frame();
    }
};

}  // namespace flowtest
