/*
 * Checks what loading a level scene sets up and what it leaves behind. The tests dirty
 * process-wide state, saved files or preferences, load the scene, and compare what the new scope
 * made of them. Some state must be reset with each scene, such as pause keys and open panels,
 * while the tween capacity is reserved once per process. The last test loads a scene whose scope
 * lacks an asset and expects an error in place of a built container.
 */
#include "src/core/LevelLifetimeScope.h"

#include "engine/audio/AudioListener.h"
#include "engine/platform/Haptics.h"
#include "engine/serial/SceneDocument.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSpeed.h"
#include "src/ui/BasePanel.h"
#include "src/ui/UIRoot.h"
#include "tests/src/core/LevelSceneFixture.h"

using namespace flowtest;

namespace {

// Sound pause and haptics are static, so they are restored here for tests that run later in the
// same process.
struct LevelLifetimeScopeTest : LevelSceneFixture {
    ~LevelLifetimeScopeTest() override {
        engine::AudioListener::pause = false;
        engine::Haptics::SetEnabled(true);
    }
};

TEST_F(LevelLifetimeScopeTest, StoredSoundAndHapticsPreferencesApplyFromTheFirstFrame) {
    struct Case {
        int sound;  // -1: absent
        int vibration;
        bool paused;
        bool haptics;
    };
    // The three cases cover absent preferences, which count as on, and each switch turned off
    // alone. Sound 0 means the listener is paused, so the expected flag is the inverse of the
    // stored value.
    for (const Case c : {Case{-1, -1, false, true}, Case{0, 1, true, true}, Case{1, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << " vibration " << c.vibration);
        engine::PlayerPrefs::DeleteAll();
        if (c.sound >= 0) engine::PlayerPrefs::SetInt("sound_active", c.sound);
        if (c.vibration >= 0) engine::PlayerPrefs::SetInt("mmvibratrion", c.vibration);
        // Both switches start at the opposite of the expected result, so the checks pass only if
        // the load really sets them.
        engine::AudioListener::pause = !c.paused;
        engine::Haptics::SetEnabled(!c.haptics);
        LoadLevel();
        EXPECT_EQ(engine::AudioListener::pause, c.paused);
        EXPECT_EQ(engine::Haptics::IsEnabled(), c.haptics);
        // An absent preference is stored as 1 by the load, while a stored 0 or 1 stays as it was.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("sound_active", -1), c.sound < 0 ? 1 : c.sound);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("mmvibratrion", -1), c.vibration < 0 ? 1 : c.vibration);
    }
}

TEST_F(LevelLifetimeScopeTest, EveryLevelSceneStartsFromCleanProcessState) {
    LoadLevel();
    Manager::GameSpeed::AddPauseKey("pause_panel");
    EXPECT_EQ(world.time.timeScale(), 0.f);
    UI::BasePanel::ClearPanelTable();
    struct Open : UI::BasePanel {};
    // These two lines set values that differ from what a level scene wants, false and 60, so a
    // load that skipped them would be noticed.
    world.GetSystem<engine::Input>().multiTouchEnabled = true;
    engine::Application::targetFrameRate = 0;
    // A panel counted open in the previous scene:
    auto& panel = world.CreateGameObject("Old").AddComponent<Open>();
    // The key is set before the panel reports itself open, so that the opening is counted under
    // SETTINGS_PANEL.
    panel.panelKey = UI::PanelKey::SETTINGS_PANEL;
    panel.InvokePanelOpened();

    LoadLevel();
    EXPECT_TRUE(Manager::GameSpeed::pauseKeys().empty());
    EXPECT_EQ(world.time.timeScale(), 1.f);
    EXPECT_FALSE(UI::BasePanel::IsOpen(UI::PanelKey::SETTINGS_PANEL));
    EXPECT_FALSE(world.GetSystem<engine::Input>().multiTouchEnabled);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_EQ(Manager::GameSpeed::world(), &world);
}

TEST_F(LevelLifetimeScopeTest, TweenCapacityIsReservedOncePerProcessNotPerScene) {
    // An earlier test in this process may already have loaded a level and set the flag, so it is
    // cleared to see the first reservation.
    Manager::LevelLifetimeScope::s_hasSetTweenCapacity = false;
    auto& tweens = world.GetSystem<engine::TweenSystem>();
    LoadLevel();
    EXPECT_EQ(tweens.tweenCapacity(), 512u);
    EXPECT_EQ(tweens.sequenceCapacity(), 16u);
    // Differs from the reserved 512 and 16, so an untouched capacity can be told from one that was
    // set again.
    tweens.SetCapacity(700, 30);
    LoadLevel();
    EXPECT_EQ(tweens.tweenCapacity(), 700u) << "a reload leaves the capacity alone";
    EXPECT_TRUE(Manager::LevelLifetimeScope::s_hasSetTweenCapacity);
}

TEST_F(LevelLifetimeScopeTest, EachLoadReadsTheSaveFilesAndEverythingOfTheOldSceneGoesWithIt) {
    LoadLevel();
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Data.GameData")) << "GameData is saved back at once";
    // These references turn false when their objects are destroyed, which is how the end of the
    // old scene is seen. The bus is a plain pointer and may only be compared after the reload,
    // never followed.
    engine::Ref<UI::UIManager> oldManager = &panels();
    engine::Ref<UI::UIRoot> oldRoot = &Resolve<UI::UIRoot>();
    Signals::GameSignals* oldBus = &game();
    EXPECT_EQ(&panels().uiRoot()->gameObject(), &oldRoot->gameObject()) << "the manager got the scope's root";

    Save(5, 2);
    SavedGame().currentLevel = 99;  // memory only: the next scene reads the file
    LoadLevel();
    // 5 comes from the file; 99 here would mean the value in memory had survived the reload.
    EXPECT_EQ(SavedGame().currentLevel, 5);
    EXPECT_EQ(SavedGame().activatedWeaponParts[1], 2);
    EXPECT_FALSE(oldManager) << "the old panel manager went with its scene";
    EXPECT_FALSE(oldRoot);
    EXPECT_NE(&game(), oldBus);
    EXPECT_EQ(world.FindObjectsOfType<UI::UIManager>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Manager::LevelLifetimeScope>().size(), 1u);
}

TEST_F(LevelLifetimeScopeTest, AScopeWithoutItsAssetsReportsTheFieldAndBuildsNothing) {
    testsupport::LogCapture log;
    // The scope in this scene names its configs and prefabs but has no 'gameData' entry, the field
    // that the error is expected to name.
    world.sceneManager().RegisterScene("Broken", [](engine::Scene& scene) {
        auto doc = engine::Assets::LoadSceneText(R"({"roots": [
            {"name": "LevelLifetimeScope", "components": [{"type": "LevelLifetimeScope",
              "levelConfig": "asset:LevelConfig", "weaponOrderConfig": "asset:WeaponOrderConfig",
              "pfUIManager": "prefab:ui/UIManager", "pfUIRoot": "prefab:ui/UIRoot"}]},
            {"name": "LevelRoot", "components": [{"type": "LevelRoot"}]},
            {"name": "ManagersRoot", "children": [{"name": "D", "components": [{"type": "AdaptiveDifficultyManager"}]}]}
        ]})",
                                                 "Broken.json");
        // A failed assertion leaves just this function, so the scene would stay empty and the
        // scope check below would fail as well.
        ASSERT_TRUE(doc.ok()) << doc.errors.front().Text();
        doc.value->Build(scene);
    });
    world.sceneManager().LoadScene("Broken");
    // Two frames load and start the scene, as in LoadLevel, which cannot be used here because it
    // requires a built scope.
    Frame();
    Frame();
    auto* scope = world.FindObjectOfType<Manager::LevelLifetimeScope>();
    ASSERT_NE(scope, nullptr);
    EXPECT_FALSE(scope->IsBuilt());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the field 'gameData' names no asset"))
        << log.lines.size();
}

}  // namespace
