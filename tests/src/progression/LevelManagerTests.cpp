/*
 * Drives the level manager through the signal bus and checks what it changes in memory, what it
 * saves and which scene it loads. LevelScene builds a small world with a container, and each test
 * sets up its gameData, invokes a signal and runs frames, because a requested load shows up in the
 * loads list only after a frame. Saved() reads the file again, which separates persisted values
 * from those merely held in memory. Two static flags and the clock outlive a single scene, so the
 * fixture resets the flags and the balloon test restores the clock.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/platform/WallClock.h"
#include "src/core/GameSignals.h"
#include "src/progression/GameData.h"
#include "src/progression/GameDataModel.h"
#include "src/progression/LevelConfig.h"
#include "src/player/PlayerHealthController.h"
#include "src/progression/LevelManager.h"
#include "src/progression/PlayerPrefsHelper.h"
#include "src/progression/WeaponOrderConfig.h"
#include "tests/src/progression/DataFolder.h"
#include "tests/support/LogCapture.h"

using Manager::LevelManager;

namespace {

// One level scene: the level manager under the managers root, injected by a container that holds the
// buses, the catalogue, the saved data and the model, as the composition root registers them.
class LevelScene {
public:
    LevelScene() {
        // Fourteen entries make two blocks of seven, enough for weapons 0 and 1 to have scenes of
        // their own.
        for (int i = 0; i < 14; ++i) {
            Config::LevelConfig::LevelList entry;
            entry.levelSceneName = "Level_" + std::to_string(i);
            entry.levelNameString = "关卡";
            levels.levelLists.push_back(entry);
        }
        levels.balloonLevel.levelSceneName = "Level_Balloon";
        for (int k = 1; k <= 11; ++k) order.defaultWeaponOrder.push_back(static_cast<Weapon::WeaponKey>(k));
        // The group repeats the default order, so the stored weapon position and the mapped weapon
        // are the same number here.
        order.weaponOrders.push_back({0, order.defaultWeaponOrder});

        // The names are registered with empty builders, so a load succeeds but the new scene
        // contains no level manager.
        for (const auto& name : levels.levels())
            world.sceneManager().RegisterScene(name, [](engine::Scene&) {});
        world.sceneManager().RegisterScene("Level_Balloon", [](engine::Scene&) {});
        world.sceneManager().sceneLoaded.Add(this, &LevelScene::OnSceneLoaded);

        engine::di::ContainerBuilder builder;
        builder.Register<Signals::GameSignals>();
        builder.Register<Data::GameDataModel>();
        builder.RegisterInstance(levels);
        // Registered as an instance, so the values a test writes into gameData are the ones the
        // manager works on, and its changes are visible in the same member.
        builder.RegisterInstance(gameData);
        builder.RegisterInstance(order);
        container = builder.Build();
        signals = &container->Resolve<Signals::GameSignals>();

        manager = &world.CreateGameObject("ManagersRoot").AddComponent<LevelManager>();
        // Has to come before a test invokes a signal: the manager gets its bus from the same
        // container that supplied signals.
        manager->InjectDependencies(*container);
        // These are statics, so a value left by an earlier test would otherwise leak into this
        // one.
        LevelManager::temp_isLastLevelFail = false;
        Data::GameData::temp_IsBalloonModeEnteredByRewareded = false;
    }

    void OnSceneLoaded(engine::Scene& scene) { loads.push_back(scene.name()); }
    void Frame(float realSeconds = 1.f / 60) { world.RunFrame(realSeconds); }
    // Loads into a fresh object, so the result reflects the file and not the fixture's gameData.
    Data::GameData Saved() const {
        Data::GameData d;
        d.Load();
        return d;
    }

    // Declared first, so the temporary data path is in place before the other members are built
    // and is put back after they are destroyed.
    progressiontest::DataFolder folder;
    Config::LevelConfig levels;
    Config::WeaponOrderConfig order;
    Data::GameData gameData;
    std::unique_ptr<engine::di::Container> container;  // outlives the world: the manager lets go of the bus
    engine::World world;
    Signals::GameSignals* signals = nullptr;
    // Belongs to the starting scene; do not use it after a load has replaced that scene.
    LevelManager* manager = nullptr;
    std::vector<std::string> loads;
};

}  // namespace

TEST(LevelManager, AWinAdvancesAndSavesTheCounterAndNextLevelLoadsItsScene) {
    LevelScene s;
    s.gameData.currentLevel = 5;
    s.gameData.currentWeapon = 1;
    s.gameData.currency = 120;
    // Set beforehand so the test can tell which signal clears it: the win leaves it true, the next
    // level click makes it false.
    LevelManager::temp_isLastLevelFail = true;
    s.signals->OnLevelSucceed.Invoke();
    EXPECT_EQ(s.gameData.currentLevel, 6);
    // The counter is on disk as soon as the win is signalled, before the player chooses to go on.
    EXPECT_EQ(s.Saved().currentLevel, 6);
    EXPECT_EQ(s.Saved().currency, 120);
    EXPECT_TRUE(LevelManager::temp_isLastLevelFail);  // only the loading operations touch it

    s.gameData.currency = 150;  // the win screen's reward
    s.signals->OnNextLevelClick.Invoke();
    EXPECT_FALSE(LevelManager::temp_isLastLevelFail);
    EXPECT_EQ(s.Saved().currency, 150);
    s.Frame();
    // Counter 6 with the second weapon: scene 6 % 7 + 7.
    EXPECT_EQ(s.loads, (std::vector<std::string>{"Level_13"}));

    // The old scene's manager is gone and no longer listens.
    s.signals->OnLevelSucceed.Invoke();
    // The bus outlives the scene, so a subscription left behind would raise the counter to 7.
    EXPECT_EQ(s.gameData.currentLevel, 6);
}

TEST(LevelManager, TryAgainReloadsTheSameSceneOnceAfterHalfARealSecondWithoutSaving) {
    LevelScene s;
    s.gameData.currentLevel = 2;
    s.gameData.currency = 300;
    // Disk now holds 300 while memory goes down to 20, so any save during the retry would show up
    // as 20 at the end.
    ASSERT_TRUE(s.gameData.Save());
    s.gameData.currency = 20;  // spent during the failed attempt

    s.world.time.SetTimeScale(0);  // the fail panel pauses the game: the delay runs on real time
    s.signals->OnTryAgainClick.Invoke();
    EXPECT_TRUE(LevelManager::temp_isLastLevelFail);
    EXPECT_TRUE(s.manager->isReloadPending());
    // 0.3 s and 0.15 s make 0.45 s, still short of the half second; the next 0.1 s passes it. Had
    // the second press restarted the delay, it would run until 0.8 s and the load would be missing
    // below.
    s.Frame(0.3f);
    s.signals->OnTryAgainClick.Invoke();  // a second press within the half second
    s.Frame(0.15f);
    EXPECT_TRUE(s.loads.empty());
    s.Frame(0.1f);
    s.Frame();
    EXPECT_EQ(s.loads, (std::vector<std::string>{"Level_2"}));
    // Another full second leaves time for a second reload, had the repeated press queued one.
    s.Frame(1.f);
    EXPECT_EQ(s.loads.size(), 1u);
    EXPECT_TRUE(LevelManager::temp_isLastLevelFail);
    EXPECT_EQ(s.Saved().currency, 300);
    EXPECT_EQ(s.Saved().currentLevel, 2);
}

TEST(LevelManager, ABalloonWinKeepsTheCounterAndStampsTheTimeUnlessEnteredByAReward) {
    engine::ManualWallClock clock;
    Data::DateTime::SetClock(&clock);
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded entry" : "free entry");
        // Built anew in each pass, which gives a separate data folder. The constructor resets the
        // rewarded flag, so the flag is set after this line.
        LevelScene s;
        s.manager->isThisSideLevel = true;
        s.gameData.currentLevel = 4;
        // Five hours before the clock's time, so a kept stamp and a new one cannot be confused.
        const Data::DateTime earlier{clock.Now() - std::chrono::hours(5)};
        s.gameData.lastBalloonPopupGameModePlayTime = earlier;
        Data::GameData::temp_IsBalloonModeEnteredByRewareded = rewarded;
        testsupport::LogCapture log;
        s.signals->OnLevelSucceed.Invoke();

        EXPECT_EQ(s.gameData.currentLevel, 4);
        // The win consumes the flag in both passes, so it does not carry over to a later balloon
        // level.
        EXPECT_FALSE(Data::GameData::temp_IsBalloonModeEnteredByRewareded);
        EXPECT_TRUE(Util::PlayerPrefsHelper::GetHasPlayedBalloonModeOnce());
        const Data::GameData saved = s.Saved();
        EXPECT_EQ(saved.currentLevel, 4);
        // The manual clock is not advanced, so Now() equals the moment of the win exactly. A
        // rewarded entry keeps the old stamp and so does not restart the wait.
        EXPECT_EQ(saved.lastBalloonPopupGameModePlayTime, rewarded ? earlier : Data::DateTime::Now());
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "FOOO"), !rewarded);

        // Next level from the balloon scene: the regular level the player left.
        s.signals->OnNextLevelClick.Invoke();
        // The counter stayed at 4, and with the first weapon that is scene 4 % 7 + 0 = 4.
        s.Frame();
        EXPECT_EQ(s.loads, (std::vector<std::string>{"Level_4"}));
    }
    Data::DateTime::SetClock(nullptr);
}

TEST(LevelManager, TheBalloonRequestSavesAndLoadsTheBalloonScene) {
    LevelScene s;
    // Starts as true to show that the balloon request clears it, just as the next level click
    // does.
    LevelManager::temp_isLastLevelFail = true;
    s.gameData.currencyStar = 9;
    s.signals->OnBalloonLevelRequested.Invoke();
    EXPECT_FALSE(LevelManager::temp_isLastLevelFail);
    EXPECT_EQ(s.Saved().currencyStar, 9);
    s.Frame();
    EXPECT_EQ(s.loads, (std::vector<std::string>{"Level_Balloon"}));
}

TEST(LevelManager, TheFailRecoveryRefillsThePlayersHealth) {
    LevelScene s;
    {
        // With no player in the world the signal has no health to refill; the manager logs a
        // warning and carries on.
        testsupport::LogCapture log;
        s.signals->OnFailRewardedRecoverSuccess.Invoke();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "PlayerHealthController"));
    }
    // Added after the manager was injected and after the first signal, yet the second signal
    // reaches it, so the player is looked up when the signal arrives.
    auto& health = s.world.CreateGameObject("Player").AddComponent<Player::PlayerHealthController>();
    health.maxHealth = 5;
    // Starts below zero to show that health is set to the maximum and not added to: adding 5 would
    // give 4.
    health.currentHealth = -1;
    s.signals->OnFailRewardedRecoverSuccess.Invoke();
    EXPECT_EQ(health.currentHealth, 5);
    EXPECT_FALSE(health.isDead());
    EXPECT_TRUE(s.loads.empty());
}
